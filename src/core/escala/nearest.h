// The cities of an instance in a k-d tree, for each city's nearest cities under the instance's
// metric and for the construction's nearest city not yet visited, ties to the smaller number.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include <nanoflann.hpp>

#include "src/core/problem/instance.h"

// A city and its length from the city whose neighbours are sought.
struct Neighbour {
  double Length;
  std::int32_t City;
};

// The order of every list: the shorter length first, and at one length the smaller city number.
inline bool Nearer(const Neighbour& a, const Neighbour& b) {
  return a.Length < b.Length || (a.Length == b.Length && a.City < b.City);
}

// The tree holds the cities in a space where the cities within a metric length of a city lie
// within a distance of it that ReachSquared bounds: the plane for the coordinate metrics, the
// chords of the unit sphere for GEO. The metric itself is the caller's `length(a, b)`: the tree
// only says how far to look.
// EXPLICIT has no tree: its queries scan the matrix row. Queries are const and may run on many
// threads at once.
class CityIndex {
 public:
  // Keeps pointers into the instance's coordinates, which must outlive the index.
  explicit CityIndex(const Instance& instance);

  int Count() const { return count_; }
  EdgeWeightType Type() const { return type_; }

  // A squared distance in the tree's space that every city whose metric length from another is
  // at most `length` lies strictly within; a little more than the exact bound, so that the
  // rounding of the tree's distances and of the metric's own never hides a tied city.
  double ReachSquared(double length) const;

  // Runs a nanoflann result set over the tree from `city`'s place. The result set sees every
  // city whose squared tree distance is below its worstDist() at the time.
  template <typename ResultSet>
  void Search(int city, ResultSet& results) const {
    const nanoflann::SearchParams params(0, 0.0f, false);
    const auto at = static_cast<std::size_t>(city);
    if (plane_) {
      const double point[2] = {plane_->points.axis[0][at], plane_->points.axis[1][at]};
      plane_->tree.findNeighbors(results, point, params);
    } else if (sphere_) {
      const double point[3] = {sphere_->points.axis[0][at], sphere_->points.axis[1][at],
                               sphere_->points.axis[2][at]};
      sphere_->tree.findNeighbors(results, point, params);
    }
  }

  bool HasTree() const { return plane_ || sphere_; }

  // The cities in the order of the tree's leaves, where neighbours sit together; empty without a
  // tree. Queries taken in this order find their cities in the cache.
  std::span<const std::uint32_t> Order() const {
    if (plane_) return plane_->tree.vAcc;
    if (sphere_) return sphere_->tree.vAcc;
    return {};
  }

 private:
  template <int Dim>
  struct Points {
    const double* axis[Dim];
    std::size_t count;
    std::size_t kdtree_get_point_count() const { return count; }
    double kdtree_get_pt(std::uint32_t index, std::size_t dim) const { return axis[dim][index]; }
    template <typename Box>
    bool kdtree_get_bbox(Box&) const {
      return false;
    }
  };
  template <int Dim>
  using Tree =
      nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, Points<Dim>>,
                                          Points<Dim>, Dim, std::uint32_t>;
  // The tree keeps a reference to its points: both live together, at a fixed place.
  struct Plane {
    explicit Plane(Points<2> at);
    Points<2> points;
    Tree<2> tree;
  };
  struct Sphere {
    explicit Sphere(const Instance& instance);
    std::vector<double> unit;  // the unit vectors' x, then their y, then their z
    Points<3> points;
    Tree<3> tree;
  };

  EdgeWeightType type_;
  int count_;
  std::unique_ptr<Plane> plane_;
  std::unique_ptr<Sphere> sphere_;
};

// nanoflann's result set for the k nearest cities of one city in the order of Nearer, kept as a
// heap whose top is the farthest of them; once it holds k, the search need only reach as far as a
// city that could tie with that top.
template <typename Length>
class NearestCitiesResult {
 public:
  using DistanceType = double;
  using IndexType = std::uint32_t;

  NearestCitiesResult(const CityIndex& index, const Length& length, int city, int k,
                      std::vector<Neighbour>& heap)
      : index_(index), length_(length), city_(city), k_(static_cast<std::size_t>(k)), heap_(heap) {
    heap_.clear();
  }

  double worstDist() const { return worst_; }
  bool full() const { return heap_.size() == k_; }
  bool addPoint(double, std::uint32_t index) {
    const auto other = static_cast<std::int32_t>(index);
    if (other == city_) return true;
    const Neighbour candidate{length_(city_, other), other};
    if (heap_.size() < k_) {
      heap_.push_back(candidate);
      std::push_heap(heap_.begin(), heap_.end(), Nearer);
    } else if (Nearer(candidate, heap_.front())) {
      std::pop_heap(heap_.begin(), heap_.end(), Nearer);
      heap_.back() = candidate;
      std::push_heap(heap_.begin(), heap_.end(), Nearer);
    } else {
      return true;
    }
    if (full()) worst_ = index_.ReachSquared(heap_.front().Length);
    return true;
  }

 private:
  const CityIndex& index_;
  const Length& length_;
  std::int32_t city_;
  std::size_t k_;
  std::vector<Neighbour>& heap_;
  double worst_ = std::numeric_limits<double>::infinity();
};

// `city`'s k nearest other cities into out[0..k-1], nearest first; `heap` is the caller's scratch,
// so that a thread building many rows allocates once. k lies in 1..Count() - 1.
template <typename Length>
void NearestCities(const CityIndex& index, const Length& length, int city, int k,
                   std::vector<Neighbour>& heap, std::int32_t* out) {
  // Once the lists take a good share of the cities, the tree would visit most of them anyway,
  // each through the heap: a scan of the row costs less.
  if (index.HasTree() && 4 * k <= index.Count()) {
    NearestCitiesResult<Length> results(index, length, city, k, heap);
    index.Search(city, results);
    std::sort_heap(heap.begin(), heap.end(), Nearer);
  } else {
    heap.clear();
    for (int other = 0; other < index.Count(); ++other) {
      if (other != city) heap.push_back({length(city, other), other});
    }
    const auto kth = heap.begin() + k - 1;
    std::nth_element(heap.begin(), kth, heap.end(), Nearer);
    std::sort(heap.begin(), kth, Nearer);
  }
  for (int i = 0; i < k; ++i) out[i] = heap[static_cast<std::size_t>(i)].City;
}

// The unvisited city nearest to a given one: `visited(c)` says whether the caller's tour holds
// city c, so that each ant keeps its own flags and the index stays shared and read-only. The
// search skips the visited cities it meets; on a typical map its cost follows the number of
// visited cities near the one asked about, not the number of cities.
template <typename Length>
class NearestUnvisited {
 public:
  NearestUnvisited(const CityIndex& index, Length length) : index_(index), length_(length) {}

  // The nearest city other than `city` that `visited` does not hold, or -1 when none is left.
  template <typename Visited>
  int operator()(int city, const Visited& visited) const {
    if (!index_.HasTree()) {
      Neighbour best{std::numeric_limits<double>::infinity(), -1};
      for (int other = 0; other < index_.Count(); ++other) {
        if (other == city || visited(other)) continue;
        const Neighbour candidate{length_(city, other), other};
        if (best.City < 0 || Nearer(candidate, best)) best = candidate;
      }
      return best.City;
    }
    Result<Visited> results{*this, visited, city};
    index_.Search(city, results);
    return results.best.City;
  }

 private:
  template <typename Visited>
  struct Result {
    using DistanceType = double;
    using IndexType = std::uint32_t;

    const NearestUnvisited& owner;
    const Visited& visited;
    std::int32_t city;
    Neighbour best{std::numeric_limits<double>::infinity(), -1};
    double worst = std::numeric_limits<double>::infinity();

    double worstDist() const { return worst; }
    bool full() const { return best.City >= 0; }
    bool addPoint(double, std::uint32_t index) {
      const auto other = static_cast<std::int32_t>(index);
      if (other == city || visited(other)) return true;
      const Neighbour candidate{owner.length_(city, other), other};
      if (best.City < 0 || Nearer(candidate, best)) {
        best = candidate;
        worst = owner.index_.ReachSquared(best.Length);
      }
      return true;
    }
  };

  const CityIndex& index_;
  Length length_;
};
