// The start-up report, the two error messages and the key prompt.
#include "app/messages.h"

const char LineEndMessage[] = "\n\r$";
// Nine blanks before /NA put it under /NS.
const char OptionsReportMessage[] =
    "Options: /NS -> Enables the turbo mode\n\r"
    "         /NA -> Disables the AdLib detection\n\r"
    "\n\r"
    "386 or better detected\n\r"
    "VGA card detected\n\r$";
// The errors begin on a fresh line and ring the bell.
const char ProcessorErrorMessage[] = "\n\r\aERROR: 386 or better required\n\r$";
const char VgaErrorMessage[] = "\n\r\aERROR: VGA card required\n\r$";
const char AdlibFoundMessage[] = "Adlib card detected\n\r$";
const char AdlibNotFoundMessage[] = "Adlib card not detected\n\r$";
const char KeyPromptMessage[] = "\n\rPress any key to continue...$";
