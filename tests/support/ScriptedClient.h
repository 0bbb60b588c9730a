// A scripted client of the stand-in game server for tests: the network library's socket client
// over loopback with the connection's key table and greeting, which makes requests, collects
// every push on a receiving thread of its own, and plays a seat or watches one from a small
// script of steps and reactions to pushes.
//
// Threads: every operation on any thread, one sender at a time; reactions run on the
// receiving thread, one at a time, in the order the pushes came. The waits for pushes are
// real time, whichever clock the test runs; a request's wait is the socket client's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSocketClient;

using ScriptBytes = std::vector<uint8_t>;

struct ScriptedPush {
    int code { 0 };
    ScriptBytes data;
};

struct ScriptedReply {
    bool answered { false }; // a reply came within the wait
    int code { 0 };
    ScriptBytes data;
};

// Who the client enters as (the framework's 108-byte enter record). A looker names the chair
// he watches; brief, when given, follows the record as the random-table rooms send it.
struct EnterAs {
    int userId { 0 };
    int roomId { 0 };
    int tableNo { 0 };
    int chairNo { 0 };
    bool lookOn { false };
    ScriptBytes brief;
};

class ScriptedClient;
using PushReaction = std::function<void(ScriptedClient& client, const ScriptedPush& push)>;

// Steps run in order; a step that fails ends the run with a text that says which and why.
class ClientScript {
public:
    // The enter request, with the reply code it must get.
    ClientScript& Enter(const EnterAs& who, int expectReply = 200500);
    // A waiting request and the reply code it must get.
    ClientScript& Request(int code, ScriptBytes body = {}, int expectReply = 10);
    // A request sent without waiting.
    ClientScript& Send(int code, ScriptBytes body = {});
    // A table message (229510) for the entered table, waiting for its reply (code 10) or not.
    ClientScript& TableMessage(int code, ScriptBytes data, bool wait = false);
    // Waits for a push of the code; it is kept in the result.
    ClientScript& Expect(int code, int ms = 5000);
    // From here on, every push of the code also runs the reaction.
    ClientScript& React(int code, PushReaction reaction);

private:
    friend class ScriptedClient;
    enum class Kind { Enter, Request, Send, TableMessage, Expect, React };
    struct Step {
        Kind kind;
        int code { 0 };
        ScriptBytes body;
        int expect { 0 };
        bool wait { false };
        EnterAs who;
        PushReaction reaction;
    };
    std::vector<Step> m_steps;
};

struct ScriptResult {
    bool ok { false };
    std::string failure;
    std::vector<ScriptedReply> replies;   // of the waiting steps, in order
    std::vector<ScriptedPush> expected;   // of the Expect steps, in order
};

// A seated player: enters the chair and presses start.
ClientScript SeatedPlayer(int userId, int roomId, int tableNo, int chairNo);
// A looker of the chair.
ClientScript Looker(int userId, int roomId, int tableNo, int watchedChair);

class ScriptedClient {
public:
    // keyTable: the connection's 128-byte key table; greeting: its 20 characters.
    ScriptedClient(const uint8_t* keyTable, std::string greeting);
    ~ScriptedClient();
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;

    bool Connect(int port);
    void Close();
    // False once the server has closed the connection.
    bool Connected() const;

    ScriptedReply Request(int code, const ScriptBytes& body, int waitMs = 5000);
    bool Send(int code, const ScriptBytes& body);
    // The enter request; the identity is kept for the table messages.
    ScriptedReply Enter(const EnterAs& who);
    // A table message of the entered identity: room, user, code, wait, length, then data.
    ScriptedReply TableMessage(int code, const ScriptBytes& data, bool wait);

    // Takes the first push of the code (0: of any code) that came or comes within ms.
    bool WaitPush(int code, ScriptedPush* push, int ms = 5000);
    // Takes every push collected so far.
    std::vector<ScriptedPush> TakePushes();
    // Whether nothing more comes within ms.
    bool Quiet(int ms = 200);
    void OnPush(int code, PushReaction reaction);

    ScriptResult Run(const ClientScript& script);

    static void Put(ScriptBytes& body, size_t offset, int32_t value);
    static int32_t IntAt(const ScriptBytes& data, size_t offset); // 0 outside the data

private:
    void Receive();

    std::unique_ptr<CSocketClient> m_socket;
    std::string m_greeting;
    EnterAs m_identity;

    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::deque<ScriptedPush> m_pushes;
    std::map<int, PushReaction> m_reactions;
    bool m_closed { false };

    std::thread m_receiver;
    uint32_t m_receiverId { 0 };
};
