#pragma once
// The CEST table (which CEST codes apply to which NCM code) copied from the maker's document server into the
// store database: the rows changed since the last copy, by their version, so that an interrupted copy
// resumes at the first row not copied. One copy at a time per process, on a thread of its own with its own
// sessions; the store server copies at most once a day, the admin program whenever the user asks.
//
// The document server is a PostgreSQL database (TFontesDados::ServidorCEST) read with a read-only role of
// its own (TFontesDados::SenhaCEST): the copy only reads br_cest there.
#include <atomic>
#include <functional>

#include "platform/core/DateTime.h"
#include "platform/ui/MessageTarget.h"

namespace qz::db {
class Database;
class Schema;
} // namespace qz::db

// Whether the copy is to stop before the next row.
using TTerminouEv = std::function<bool()>;

// The window messages of the copy: started and ended (the thread gone), and the copy done.
inline constexpr int wmCestUpdateEstado = 1025;
inline constexpr int wmCestUpdateFim = 1024;

class TdmCestUpdate {
public:
    // aEng: the store's session, whose connection the copy repeats on the thread that runs Update.
    explicit TdmCestUpdate(const qz::db::Database &aEng);

    // Copies the remote rows after the local high mark; a remote row withdrawn (Apagar) deletes the local
    // one. Raises when a server cannot be reached or a row cannot be written; the rows posted stay.
    void Update();

    bool FForce = false;
    // The last Update ran to its end.
    bool FUpdOk = false;
    // Unassigned counts as "stop".
    TTerminouEv FOnTerm;

private:
    const qz::db::Database &FEng;
};

class TThreadCestUpdate {
public:
    // Records itself as the running copy and posts 1025 to aHandle (when not 0); Start runs it.
    TThreadCestUpdate(qz::ui::MessageHandle aHandle, const qz::db::Database &aEng, bool aForce);
    // Clears the running copy and posts 1025.
    ~TThreadCestUpdate();
    TThreadCestUpdate(const TThreadCestUpdate &) = delete;
    TThreadCestUpdate &operator=(const TThreadCestUpdate &) = delete;

    // Runs Execute on a thread of its own, which frees the object at its end (after FOnTerminate).
    void Start();
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }

    qz::ui::MessageHandle FHandle = 0;
    bool FForce = false;
    const qz::db::Database &FEng;
    bool FUpdOk = false;
    // Called on the copy's thread as it ends.
    std::function<void()> FOnTerminate;

private:
    void Execute();
    std::atomic<bool> FTerminated{false};
};

// Starts a copy unless one is running; in the store server, unless forced, only when the last completed copy
// ("cest.ini") is not of today.
void StartCestUpdate(qz::ui::MessageHandle aHandle, bool aForce, const qz::db::Database &aEng,
                     std::function<void()> aOnTerminate = {});
bool CestUpdateRunning();
// Asks the running copy to stop.
void StopCestUpdate();
// Waits up to aMs for the running copy, if any, to end; true when none runs. A host calls it before it
// closes the session it gave the copy.
bool EsperaCestUpdate(int aMs);
// The date of the last completed copy; 0 without "cest.ini" or with a value that is no date.
qz::DateTime CestLastUpdate();
// The document server's table, as the copy reads it.
const qz::db::Schema &CestRemoteSchema();
