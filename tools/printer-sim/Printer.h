#pragma once
// A simulated printer that speaks the printers' line protocol: "~CODE args\r\n" requests,
// "CMD CODE Received." acknowledgements, data lines and "ok"; file uploads (raw data on a serial
// line or a USB data endpoint, checked 4112-byte packets with acknowledgements over TCP); and the
// 0xD5 binary packets of older serial boards. Faults can be injected per test. It knows nothing of
// any particular host: transports (TcpServer, PtyServer, or a test's own in-process adapter) feed it
// the host's bytes and send out what it answers. All members are safe to call from any thread.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "MachineState.h"

namespace printersim {

// How upload data reach the printer after M28.
enum class Framing {
    SerialStream,  // raw file bytes on the command stream
    UsbEndpoint,   // raw file bytes on a separate endpoint (receiveFileData)
    TcpPackets,    // 4112-byte packets on the command stream, each acknowledged "N<seq> ok"
};

// Faults; the counters are consumed one per command (or packet) they spoil.
struct Faults {
    std::string onlyCode;        // when set, the command faults below spoil only commands of this code
    int silentCommands = 0;      // commands that get no reply at all
    int wrongAcks = 0;           // acknowledgements without their final full stop
    int missingOks = 0;          // replies without the final "ok"
    int overlongLines = 0;       // replies that start with a 200-character line
    int splitBytes = 0;          // >0: replies go out in pieces of this many bytes
    bool outOfSpace = false;     // M28 answers "out of space"
    int errorPackets = 0;        // upload packets answered "N<seq> error"
    int wrongSequenceAcks = 0;   // upload packets answered with the next sequence number
    int silentPackets = 0;       // upload packets that get no acknowledgement
    int ackDelayMs = 0;          // each packet acknowledgement waits this long
    int dropAfterPackets = -1;   // after acknowledging this many packets, reset the connection (once)
    bool dropByClose = false;    // that drop is an orderly close instead of a reset
    int badBinaryReplies = 0;    // binary packets answered with a wrong CRC
    int silentBinaryPackets = 0; // binary packets that get no reply
    std::string chatter;         // sent before every binary reply, and by the servers unprompted
    int chatterEveryMs = 0;      // servers: send the chatter text this often, prompted or not
    bool chatterAfterReply = false;  // that chatter starts only once the next reply is out
    int chatterLines = -1;       // and ends after this many (negative: never)
    std::string lineEnd = "\r\n";  // some boards end their lines with CR LF NUL
};

// One piece of output. A transport sends it no earlier than delayMs after it was made (see
// waitUntilDue); dropConnection asks it to reset the connection right after.
struct Output {
    std::string bytes;
    int delayMs = 0;
    bool dropConnection = false;
    std::chrono::steady_clock::time_point made = std::chrono::steady_clock::now();
};

// Waits until the output is due. The last stretch is spun rather than slept: a sleep overshoots by
// a fraction of a millisecond, which would distort a delay of one millisecond.
void waitUntilDue(const Output& out);

// The printer's own data, answered to the queries. By default it is the first machine of the
// program's catalogue, so that the program connects to it as it is started.
struct PrinterData {
    std::vector<std::string> infoLines = {"Machine Type: Mondrel 57", "Machine Name: Sim", "Firmware: V2.1.0",
                                          "SN: SIM0001", "X: 220 Y: 200 Z: 180", "Tool Count: 2",
                                          "Mac Address: 88:A9:A7:00:00:01"};
    std::vector<std::string> statusLines = {"Endstop: X-max:1 Y-max:0 Z-min:0", "MachineStatus: READY",
                                            "MoveMode: READY", "Status: S:1 L:0 J:0 F:0"};
    std::string positionLine = "X:1.5 Y:2 Z:3 A:4 B:5";
    std::string temperatureLine = "T0:210/215 B:60/65";
    std::string printInfoLine = "SD printing byte 100/1000";
    std::string nozzleDistanceLine = "X:34.5 Y:0.25";
};

struct StoredFile {
    std::string data;
    int64_t announcedSize = 0;
    bool complete = false;
    std::string checksum;  // sent with M29, empty when none
};

class Printer {
public:
    explicit Printer(Framing framing);

    // Bytes from the host on the command stream.
    void receive(const char* data, size_t length);
    void receive(const std::string& bytes) { receive(bytes.data(), bytes.size()); }
    // Bytes from the host on the USB file-data endpoint.
    void receiveFileData(const char* data, size_t length);
    // A transport lost its connection: a partly received line or packet is forgotten.
    void connectionReset();

    bool takeOutput(Output& out);
    bool hasOutput() const;
    // The servers' unprompted chatter: true with the text when a line of it is due now.
    bool takeChatter(std::string& text);
    int chatterSent() const;

    void setFaults(const Faults& faults);
    Faults faults() const;
    // Also starts the moving state afresh from the data's lines.
    void setData(const PrinterData& data);
    void setPace(const Pace& pace);
    // The program's control lines (see MachineState).
    void forceStatusWords(const std::string& machineStatus, const std::string& moveMode);
    void setEndstops(int x, int y, int z);
    void setFilament(bool loaded);
    // Told every request line as it is received (up to its line feed), and, for each upload that M29
    // ends, "# stored <printer path> <bytes> <md5 of the bytes>". Called with the printer's lock held.
    void setTranscript(std::function<void(const std::string&)> transcript);

    // What the printer saw.
    std::vector<std::string> commands() const;        // request lines as received, up to their line feed
    std::map<std::string, StoredFile> files() const;  // by printer path
    std::vector<uint32_t> packetSequences() const;    // every upload packet received, in order
    std::vector<std::string> binaryFrames() const;    // every 0xD5 frame received
    std::array<uint8_t, 512> eeprom() const;
    std::string machineName() const;
    int packetAcks() const;

    static uint8_t crc8(const unsigned char* data, size_t length);
    static uint32_t crc32(const unsigned char* data, size_t length);
    static std::string md5Hex(const std::string& data);

private:
    void process();
    bool processLine();
    bool processBinary();
    bool processRawData();
    bool processPacket();
    void command(const std::string& raw);
    std::vector<std::string> answer(const std::string& code, const std::string& args);
    void reply(const std::string& code, const std::vector<std::string>& data, bool spoil);
    void emit(const std::string& bytes, int delayMs = 0, bool drop = false);
    void appendUpload(const char* data, size_t length);

    mutable std::mutex mutex_;
    Framing framing_;
    Faults faults_;
    PrinterData data_;
    Pace pace_;
    MachineState state_;
    std::string input_;
    std::deque<Output> output_;
    enum class Mode { Lines, RawData, Packets } mode_ = Mode::Lines;
    std::string uploadPath_;
    uint32_t nextSequence_ = 0;
    int packetAcks_ = 0;
    bool repliedSinceFaults_ = false;
    int chatterSent_ = 0;
    std::chrono::steady_clock::time_point lastChatter_ = std::chrono::steady_clock::now();
    std::vector<std::string> commands_;
    std::map<std::string, StoredFile> files_;
    std::vector<uint32_t> sequences_;
    std::vector<std::string> frames_;
    std::array<uint8_t, 512> eeprom_;
    std::function<void(const std::string&)> transcript_;
};

}  // namespace printersim
