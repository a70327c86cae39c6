// A RAD 1.0 module and its score: the text form that a person edits, and the stored bytes
// written from the parts that formats/rad_file.h reads and checks.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/rad_file.h"

namespace radtools {

using formats::Place;
using formats::rad_check;
using formats::rad_read;
using formats::RadEntry;
using formats::RadError;
using formats::RadInstrument;
using formats::RadLine;
using formats::RadModuleParts;
using formats::RadPattern;
using namespace formats::rad_format;

// The stored module: header, description, instruments, order list, pattern offset
// table, then the patterns in number order.
std::vector<uint8_t> rad_write(const RadModuleParts& parts);

// The score text; rad_text_read(rad_text_write(m)) gives m back, and for a score in
// its written form the text comes back unchanged.
std::string rad_text_write(const RadModuleParts& parts);
// Called with each refusal, in the order of the lines; returns whether to read on (a
// refused line ends there, and the reading goes on with the next).
using RadRefuse = std::function<bool(const RadError&)>;
// Every line refused goes to `refuse`; the parts count only when none was.
RadModuleParts rad_text_read(std::string_view text, const RadRefuse& refuse);
// The same, the first refusal thrown.
RadModuleParts rad_text_read(std::string_view text);

// Reads, checks, writes and reads back: the bytes of a valid module from a score, or
// nothing with its refusals given to `refuse`.
std::optional<std::vector<uint8_t>> rad_compile(std::string_view text, const RadRefuse& refuse);
// The same, the first refusal thrown.
std::vector<uint8_t> rad_compile(std::string_view text);

}  // namespace radtools
