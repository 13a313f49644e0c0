/*
 * Holds the message text for each result code, with the code itself as the index.
 */
#include "ResultCodes.h"

namespace com {

// The order must follow the enum: kTimeout is 9, and entry 9 is "access printer timeout". A
// missing entry would shift the later texts and leave a null pointer at the end.
const char* const resultTexts[kResultCount] = {
    "success",
    "unknown error",
    "invalid arguments",
    "init lib failure",
    "list devices failure",
    "connect to printer failure",
    "invalid info from device",
    "unknown usb device",
    "access printer failure",
    "access printer timeout",
    "device disconnected",
    "the usb endpoint halted",
    "the device offered more data, or receive buf is too small",
    "printer execute command failure",
    "open or access file failure",
    "operation be canceled",
    "disk out of space",
};

}  // namespace com
