// Placeholder.
#include "toolkit/filesink.h"
// File operations here have no effect, and both write helpers return without calling the sink they
// are given.
DiskFileSink::~DiskFileSink() = default;
void DiskFileSink::Create(const std::string&) {}
void DiskFileSink::Write(std::string_view) {}
void DiskFileSink::Close() {}
void DiskFileSink::Discard() {}
void WriteTextFile(FileSink&, const std::string&, const std::vector<std::string>&) {}
void WriteBinaryFile(FileSink&, const std::string&, std::string_view) {}
