// The texts printed through DOS 09h, each ended by "$". Line ends are a line feed
// followed by a carriage return.
#pragma once

extern const char LineEndMessage[];
extern const char OptionsReportMessage[];
extern const char ProcessorErrorMessage[];
extern const char VgaErrorMessage[];
extern const char AdlibFoundMessage[];
extern const char AdlibNotFoundMessage[];
extern const char KeyPromptMessage[];
