// The program's wire, checked with bytes built by hand from the layouts (frames with zlib's
// CRC-32, the codec's two layer records, AES-128-ECB from OpenSSL), never by our own
// serialiser: the greeting, the version and the enter, the reply's numbers, no reply to a
// request sent without waiting, and bad input that ends or is refused for its connection alone.
#include "tests/peers/HallTestSupport.h"
#include "tests/support/LoopbackSockets.h"
#include "tests/support/PeerProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedClient.h"

#include "net/DeploymentConfig.h"
#include "rules/TableRecords.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first whatever the host: 300 becomes 2c 01 00 00. The shift works on the unsigned
// value, so -1 gives four ff bytes.
void Put(Bytes& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}

// The reverse of Put. at() throws on a short message, so a truncated reply fails the test rather
// than being read past its end.
int32_t Int(const Bytes& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
    return static_cast<int32_t>(value);
}

// ECB takes no start vector, hence the null. The input must be a whole number of 16-byte blocks,
// and the output then has the same length in both directions.
Bytes Aes(const uint8_t* key, const Bytes& input, bool encrypt)
{
    Bytes output(input.size() + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0);
    // With the library's padding on, encryption would add a block and decryption would check and
    // strip the last one; Encode pads with zeros itself instead.
    EVP_CIPHER_CTX_set_padding(context, 0);
    int length = 0, last = 0;
    EVP_CipherUpdate(context, output.data(), &length, input.data(), static_cast<int>(input.size()));
    EVP_CipherFinal_ex(context, output.data() + length, &last);
    EVP_CIPHER_CTX_free(context);
    output.resize(length + last);
    return output;
}

// [flags, input length, 0, 0][output length][output]
Bytes Layer(int32_t flags, int32_t inputLength, const Bytes& output)
{
    Bytes layer;
    for (int32_t value : { flags, inputLength, 0, 0, static_cast<int32_t>(output.size()) })
        Put(layer, value);
    layer.insert(layer.end(), output.begin(), output.end());
    return layer;
}

// One message as the game connection sends it: serialised, a compression layer that is off,
// then the cipher layer.
Bytes Encode(const uint8_t* key, int code, const Bytes& data)
{
    // Seven ints come first, the code at 4 and the data's length at 24, so the data starts at byte
    // 28.
    Bytes message;
    for (int32_t value : { 0, code, 0, 0, 0, 0, static_cast<int32_t>(data.size()) })
        Put(message, value);
    message.insert(message.end(), data.begin(), data.end());
    const Bytes plain = Layer(0, static_cast<int32_t>(message.size()), message);
    Bytes padded = plain;
    // Zeros fill up to the next multiple of 16, with a full block added when the length is already
    // one: 48 becomes 64, 156 becomes 160. The cipher layer records the length before this
    // padding.
    padded.resize(plain.size() - plain.size() % 16 + 16, 0);
    return Layer(0x100, static_cast<int32_t>(plain.size()), Aes(key, padded, true));
}

// One frame: length, the 13 header ints with the CRC over the frame with flag and field zero.
Bytes Frame(int type, int serial, int messageNo, int piece, bool last, bool wantReply, const Bytes& bytes, int length = -1)
{
    Bytes frame;
    // The length leaves out its own four bytes: 56 is the 13 header ints and the byte count after
    // them. A length given by the caller is written unchanged, so that a frame can misstate its
    // size.
    Put(frame, length < 0 ? static_cast<int32_t>(bytes.size()) + 56 : length);
    for (int32_t value : { type, serial, 0, 0, 0, 0, messageNo, piece, last ? 1 : 0, 0, wantReply ? 1 : 0, 0, 0 })
        Put(frame, value);
    Put(frame, static_cast<int32_t>(bytes.size()));
    frame.insert(frame.end(), bytes.begin(), bytes.end());
    // The sum is taken while bytes 12 to 19 are still zero, and it covers the length too. Only
    // then are the flag 1 and the sum written in, so a reader must zero both before checking.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, frame.data(), static_cast<uInt>(frame.size())));
    for (int i = 0; i < 4; ++i) {
        frame[12 + i] = static_cast<uint8_t>(1 >> (8 * i));
        frame[16 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    return frame;
}

struct WireMessage {
    int type { 0 }, messageNo { 0 }, piece { 0 }, last { 0 }, code { 0 };
    Bytes data;
};

// A plain blocking socket that sends whatever bytes it is given, right or wrong. It owns the
// descriptor; Connect comes first, once per object.
class RawClient {
public:
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Connect(int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    bool Write(const Bytes& bytes) { return ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()); }
    // Exactly n bytes within ms of real time.
    bool Read(size_t n, Bytes* out, int ms = 5000)
    {
        out->clear();
        while (out->size() < n) {
            pollfd wait { m_fd, POLLIN, 0 };
            if (::poll(&wait, 1, ms) <= 0)
                return false;
            uint8_t buffer[4096];
            // Never asks for more than is missing, as the bytes after n belong to the next frame.
            const ssize_t got = ::read(m_fd, buffer, std::min(sizeof buffer, n - out->size()));
            if (got <= 0)
                return false;
            out->insert(out->end(), buffer, buffer + got);
        }
        return true;
    }
    // Whether the server closed the connection within ms.
    bool Closed(int ms = 5000)
    {
        // A read of 0 is an orderly close. Bytes still waiting, a reset or silence all give false.
        pollfd wait { m_fd, POLLIN, 0 };
        uint8_t byte;
        return ::poll(&wait, 1, ms) > 0 && ::read(m_fd, &byte, 1) == 0;
    }
    // One frame, checked and decoded by hand, with a one-piece message.
    bool ReadMessage(const uint8_t* key, WireMessage* message, int ms = 5000)
    {
        // Undoes Frame and then Encode. The length is read first, then that many bytes, and the
        // two are joined again because the CRC covers both.
        Bytes length, frame;
        if (!Read(4, &length, ms) || !Read(Int(length, 0), &frame, ms))
            return false;
        Bytes whole = length;
        whole.insert(whole.end(), frame.begin(), frame.end());
        const uint32_t crc = static_cast<uint32_t>(Int(whole, 16));
        EXPECT_EQ(Int(whole, 12), 1) << "every frame carries a CRC";
        std::fill(whole.begin() + 12, whole.begin() + 20, 0);
        EXPECT_EQ(crc, static_cast<uint32_t>(crc32(0, whole.data(), static_cast<uInt>(whole.size()))));
        message->type = Int(whole, 4);
        message->messageNo = Int(whole, 28);
        message->piece = Int(whole, 32);
        message->last = Int(whole, 36);
        const Bytes piece(whole.begin() + 60, whole.end());
        EXPECT_EQ(Int(whole, 56), static_cast<int32_t>(piece.size()));
        EXPECT_EQ(Int(piece, 0), 0x100) << "enciphered";
        // Skips the cipher layer's 20-byte header. The padding stays at the end of the plain
        // bytes, so the lengths inside must say where the data stops.
        const Bytes plain = Aes(key, Bytes(piece.begin() + 20, piece.end()), false);
        EXPECT_EQ(Int(plain, 0), 0) << "not compressed";
        const int32_t size = Int(plain, 16);
        message->code = Int(plain, 20 + 4);
        // 20 bytes of layer header, then 28 of message header, whose last int is the data's
        // length. The result is true only if the layer's own length says the same.
        message->data.assign(plain.begin() + 20 + 28, plain.begin() + 20 + 28 + Int(plain, 20 + 24));
        return size == 28 + static_cast<int32_t>(message->data.size());
    }

private:
    int m_fd { -1 };
};

class ServerWire : public testing::Test {
protected:
    void SetUp() override { Start({}); }
    // SetUp has already started a server with no extra options, so a test that wants its own must
    // call Stop first.
    void Start(const std::vector<std::string>& more)
    {
        StartLoopbackSockets();
        std::string error;
        ASSERT_TRUE(vinq::net::WriteDevelopmentConfig(m_folder / "deploy.ini", "http://127.0.0.1:8080/zv/", &error)) << error;
        // The file is read back, so the test has the key and the greeting from the same file the
        // server is given.
        ASSERT_TRUE(vinq::net::ReadDeploymentConfig(m_folder / "deploy.ini", &m_config, &error)) << error;
        m_folder.Write("description.txt", TestDescription());
        std::vector<std::string> arguments { "--port", "0", "--config", m_folder / "deploy.ini", "--description",
            m_folder / "description.txt" };
        arguments.insert(arguments.end(), more.begin(), more.end());
        m_server = std::make_unique<PeerProgram>(VINQ_SERVER_PROGRAM, arguments);
        m_port = m_server->Port();
        ASSERT_GT(m_port, 0);
    }
    void TearDown() override { Stop(); }
    // Runs again in TearDown after a test's own call, so a server already gone is no error. The
    // exit code must be 0, which makes a crash fail the test.
    void Stop()
    {
        if (m_server) {
            EXPECT_EQ(m_server->Stop(), 0);
        }
        m_server.reset();
        DropQueuedSocketEvents();
    }
    // Four players enter and press start; the cards of each one's start record. (The first
    // hand's start chair is the rules' own draw, not the seed's.)
    std::vector<Bytes> DealOnce()
    {
        std::vector<std::unique_ptr<ScriptedClient>> players;
        for (int chair = 0; chair < 4; ++chair) {
            players.push_back(Scripted());
            EXPECT_TRUE(players.back()->Run(SeatedPlayer(1001 + chair, 7001, 3, chair)).ok);
        }
        std::vector<Bytes> records;
        for (auto& player : players) {
            ScriptedPush start;
            EXPECT_TRUE(player->WaitPush(211040, &start));
            // Copies only the card slots, four bytes each, undecoded. The rest of the record, such
            // as the start chair, may differ between runs with one seed.
            const size_t cards = offsetof(StartInfo, nOwnCards);
            records.emplace_back(start.data.begin() + cards, start.data.begin() + cards + 4 * HAND_SLOTS);
        }
        return records;
    }
    const uint8_t* Key() const { return m_config.connectionKey; }
    Bytes Greeting() const
    {
        Bytes greeting;
        Put(greeting, 21);
        greeting.insert(greeting.end(), m_config.greeting, m_config.greeting + 21);
        return greeting;
    }
    std::unique_ptr<ScriptedClient> Scripted()
    {
        auto client = std::make_unique<ScriptedClient>(Key(), m_config.greeting);
        EXPECT_TRUE(client->Connect(m_port));
        return client;
    }
    std::string Log() { return m_server->Errors(); }

    ScratchFolder m_folder;
    vinq::net::DeploymentConfig m_config;
    std::unique_ptr<PeerProgram> m_server;
    int m_port { 0 };
};

TEST_F(ServerWire, GoldenExchangeOfTheGreetingTheVersionAndTheEnter)
{
    RawClient client;
    ASSERT_TRUE(client.Connect(m_port));
    ASSERT_TRUE(client.Write(Greeting()));
    // The version: 28 serialised bytes become 84 codec bytes in one frame of L = 140.
    const Bytes version = Encode(Key(), 201001, {});
    // 28 bytes make a 48-byte layer, padding brings it to 64 and the cipher layer's header to 84;
    // the frame's 56 then give 140.
    ASSERT_EQ(version.size(), 84u);
    const Bytes frame = Frame(1, 1, 1, 1, true, true, version);
    ASSERT_EQ(Int(frame, 0), 140);
    ASSERT_TRUE(client.Write(frame));
    WireMessage reply;
    ASSERT_TRUE(client.ReadMessage(Key(), &reply));
    EXPECT_EQ(reply.type, 2);
    EXPECT_EQ(reply.messageNo, 1) << "the request's number";
    EXPECT_EQ(reply.piece, 1);
    EXPECT_EQ(reply.last, 1);
    EXPECT_EQ(reply.code, 10);
    Bytes expected(28, 0);
    expected[0] = 29;
    EXPECT_EQ(reply.data, expected);

    // Statistics go without waiting: no reply frame; the enter's reply comes next.
    Bytes stats;
    for (int32_t value : { 1001, 7001, 3, 0 })
        Put(stats, value);
    // No reply is asked for here. The next frame read must carry number 3, which shows that
    // nothing was sent for number 2.
    ASSERT_TRUE(client.Write(Frame(1, 2, 2, 1, true, false, Encode(Key(), 201020, stats))));
    Bytes enter(108, 0);
    const int32_t fields[][2] = { { 0, 1001 }, { 12, 7001 }, { 16, 3 }, { 20, 0 } };
    for (const auto& [offset, value] : fields)
        std::memcpy(enter.data() + offset, &value, 4);
    ASSERT_TRUE(client.Write(Frame(1, 3, 3, 1, true, true, Encode(Key(), 200110, enter))));
    ASSERT_TRUE(client.ReadMessage(Key(), &reply));
    EXPECT_EQ(reply.type, 2);
    EXPECT_EQ(reply.messageNo, 3);
    EXPECT_EQ(reply.code, 200500);
    EXPECT_TRUE(reply.data.empty()) << "no hand runs";

    // A second player's seat is pushed with the server's own numbers from 1.
    std::unique_ptr<ScriptedClient> second = Scripted();
    ASSERT_EQ(second->Enter({ 1002, 7001, 3, 1, false, {} }).code, 200500);
    WireMessage push;
    ASSERT_TRUE(client.ReadMessage(Key(), &push));
    // A push is a frame of type 1, as the client's own requests are, and its number is independent
    // of the three the client has used.
    EXPECT_EQ(push.type, 1);
    EXPECT_EQ(push.messageNo, 1);
    EXPECT_EQ(push.code, 211011);
    EXPECT_EQ(Int(push.data, 16), 1);
    const std::string log = Log();
    EXPECT_NE(log.find("request 201020"), std::string::npos) << log;
    EXPECT_EQ(log.find(m_config.greeting), std::string::npos) << "the greeting is never logged";
}

TEST_F(ServerWire, BadInputEndsOrIsRefusedForItsConnectionAlone)
{
    // Seated before the bad connections start and asked again after them, to show that they cost
    // him nothing.
    std::unique_ptr<ScriptedClient> player = Scripted();
    ASSERT_EQ(player->Enter({ 1001, 7001, 3, 0, false, {} }).code, 200500);
    Bytes wrongGreeting = Greeting();
    // Changes one bit of the third character and leaves the length right.
    wrongGreeting[6] ^= 0x20;
    const Bytes plain = Encode(Key(), 201001, {});
    const struct {
        const char* what;
        Bytes bytes;
    } closing[] = {
        { "a wrong greeting", wrongGreeting },
        { "a greeting of another length", [&] {
             Bytes greeting = Greeting();
             // The length and the characters agree here, so 22 itself is what is wrong.
             greeting[0] = 22;
             greeting.push_back('x');
             return greeting;
         }() },
        { "a frame of L = 56", Frame(1, 1, 1, 1, true, true, {}) },
        { "a frame of L = 4057", Frame(1, 1, 1, 1, true, true, plain, 4057) },
        { "a frame with a broken CRC", [&] {
             Bytes frame = Frame(1, 1, 1, 1, true, true, plain);
             // Byte 100 lies in the enciphered bytes, which start at 60, and is changed after the
             // CRC was taken.
             frame[100] ^= 1;
             return frame;
         }() },
        { "a message in the clear", Frame(1, 1, 1, 1, true, true, Layer(0, 48, Layer(0, 28, Bytes(28, 0)))) },
    };
    // Each case has its own connection. Apart from the broken one, the frames carry a CRC taken
    // over their own bytes, so something else must cause the close. The frame of L = 4057 holds
    // just 84 codec bytes, so the server must act on the length without waiting for the rest.
    for (const auto& c : closing) {
        RawClient bad;
        ASSERT_TRUE(bad.Connect(m_port));
        // The case's name decides: a case about the greeting sends its own in place of the right
        // one, so a new case with that word in its name gets no greeting first.
        const bool greeting = std::string(c.what).find("greeting") != std::string::npos;
        if (!greeting) {
            ASSERT_TRUE(bad.Write(Greeting()));
        }
        ASSERT_TRUE(bad.Write(c.bytes));
        EXPECT_TRUE(bad.Closed()) << c.what;
    }
    // Bodies too short for their code, or a table message too long, are refused, the
    // connection kept.
    RawClient refused;
    // One connection takes all four requests, so each reply also shows that the refusal before it
    // left the line open.
    ASSERT_TRUE(refused.Connect(m_port));
    ASSERT_TRUE(refused.Write(Greeting()));
    Bytes longMessage(20, 0);
    // The int at 16 is 300, and 300 bytes do follow, so the length is true and only too large.
    std::memcpy(longMessage.data() + 16, "\x2c\x01\x00\x00", 4);
    longMessage.resize(20 + 300, 0);
    const struct {
        int code;
        Bytes body;
    } shortBodies[] = { { 200110, Bytes(40, 0) }, { 220612, Bytes(100, 0) }, { 229510, longMessage }, { 200041, Bytes(20, 0) } };
    int number = 0;
    for (const auto& s : shortBodies) {
        ++number;
        ASSERT_TRUE(refused.Write(Frame(1, number, number, 1, true, true, Encode(Key(), s.code, s.body))));
        WireMessage reply;
        ASSERT_TRUE(refused.ReadMessage(Key(), &reply)) << s.code;
        EXPECT_EQ(reply.messageNo, number);
        EXPECT_EQ(reply.code, 1010) << s.code;
    }
    EXPECT_EQ(player->Request(201001, {}).code, 10) << "the seated player is served as before";
    EXPECT_TRUE(player->Connected());
    EXPECT_EQ(player->Request(201130, Bytes(32, 0)).code, 10);
    const char* whys[] = { "200110 refused: not an enter request", "220612 refused: body of 100 bytes, 324 needed",
        "with a data length of 300", "200041 refused: body of 20 bytes, 112 needed" };
    auto count = [](const std::string& log, const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    // A closed connection's line can follow the replies read since.
    const std::string log = m_server->ErrorsOnce([&](const std::string& text) {
        return count(text, ": wrong greeting") >= 2 && count(text, ": frame error") >= 4;
    });
    for (const char* why : whys)
        EXPECT_NE(log.find(why), std::string::npos) << why;
    // Two wrong greetings, and four frames: two bad lengths, the broken CRC and the message in the
    // clear.
    EXPECT_EQ(count(log, ": wrong greeting"), 2u);
    EXPECT_EQ(count(log, ": frame error"), 4u);
}

TEST_F(ServerWire, TheSameSeedDealsTheSameHands)
{
    Stop();
    Start({ "--seed", "20261227" });
    // Each deal comes from a new process, so equal hands cannot come from state left behind by the
    // deal before.
    const std::vector<Bytes> first = DealOnce();
    Stop();
    Start({ "--seed", "20261227" });
    const std::vector<Bytes> again = DealOnce();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first, again);
    EXPECT_NE(Log().find("draws seeded"), std::string::npos);
    Stop();
    Start({ "--seed", "20261228" });
    EXPECT_NE(DealOnce(), first) << "another seed, another deal";
}

// The run command gives the server no command line of its own, only a behaviour file.
TEST_F(ServerWire, TheBehaviourFilesSeedDealsAsTheCommandLinesAndGivesWayToIt)
{
    Stop();
    Start({ "--seed", "20261227" });
    const std::vector<Bytes> first = DealOnce();
    Stop();
    m_folder.Write("seeded.txt", "[server]\nseed = 20261227\n");
    Start({ "--behaviour", m_folder / "seeded.txt" });
    EXPECT_EQ(DealOnce(), first);
    EXPECT_NE(Log().find("draws seeded"), std::string::npos);
    Stop();
    m_folder.Write("other.txt", "[server]\nseed = 20261228\n");
    // The file asks for 20261228 and the command line for 20261227. The hands match the first
    // deal, so the file's seed was set aside.
    Start({ "--behaviour", m_folder / "other.txt", "--seed", "20261227" });
    EXPECT_EQ(DealOnce(), first) << "the command line's seed before the file's";
}

} // namespace
