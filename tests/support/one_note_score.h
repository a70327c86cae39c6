// A module score of one note for the runs that take --module: instrument 01 plays C-4
// on channel 0 in a pattern of 64 lines. Its first two bytes (21h, 31h) go to channel
// 0's carrier and modulator registers of the 20h group, 23h and 20h, so a VGM of the run
// shows whether this module or the built-in tune was played.
#pragma once

namespace support {

constexpr const char* kOneNoteScore = R"(signature "RAD module opt  "
speed 6
instrument 01  21  31  4F  0A  F1  F2  53  74  05  00  00
order 0
pattern 0
00 | C-4 01 --- | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
63 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
)";

}  // namespace support
