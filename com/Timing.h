#pragma once
// The fixed waits of the printer links. The defaults are the protocol's own values; tests scale
// them down so that resends, reconnects and port silences run in milliseconds.

namespace com {

struct Timing {
    int clearMs = 1000;               // emptying the input after a wrong reply, and each release step
    int progressIntervalMs = 500;     // least time between two upload progress reports
    int afterDataMs = 500;            // pause between the last data chunk and M29 (USB, Wi-Fi)
    int usbM29ExtraMs = 10000;        // added to the time-out while USB waits for M29's acknowledgement
    int wifiM29CancelExtraMs = 3000;  // added on Wi-Fi when the data phase was cancelled
    int wifiWaitMs = 5000;            // waiting for a packet to be writable, or for its acknowledgement
    int wifiReconnectSleepMs = 30000; // sleep before reconnecting during an upload
    int wifiReconnectTimeoutMs = 30000;
    int wifiResendSleepMs = 1500;     // sleep before resending a packet after a failed send
    int serialReadMs = 1500;          // the serial port's read and write limits
    int serialWriteMs = 1500;
    int packetReplyMs = 1000;         // each byte of a binary packet, and writing a packet
};

}  // namespace com
