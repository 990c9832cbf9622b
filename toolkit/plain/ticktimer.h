// A timer as the run sees it: on or off, and its interval. The toolkit's timer delivers the ticks;
// tests drive a run with a timer of their own.
#pragma once

class TickTimer {
 public:
  virtual ~TickTimer() = default;
  virtual bool Enabled() const = 0;
  // Enabling starts a full interval; enabling an enabled timer changes nothing.
  virtual void SetEnabled(bool enabled) = 0;
  virtual int Interval() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
};
