/*
 * Brings the local br_cest table up to date from a PostgreSQL server, copying on a background
 * thread the rows whose version is above the highest one stored locally. A timer tick or a direct
 * call enters through StartCestUpdate, which creates a self-deleting thread object; its Execute
 * runs TdmCestUpdate::Update with a stop check. One shared state records the running thread, so a
 * second start does nothing, and the stop, wait and query functions work through that same state.
 * In server mode the date of a completed copy is kept in cest.ini and limits unforced starts.
 */
#include "engine/qzDMSyncCest.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QTimer>

#include "base/ModoServidor.h"
#include "base/qzDebugLog.h"
#include "engine/DataCurta.h"
#include "engine/FontesDados.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "platform/core/SettingsFile.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/CopyFields.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/SchemaDef.h"
#include "platform/db/Table.h"
#include "platform/net/LoopbackOnly.h"

using qz::db::Table;

namespace {

const QString kLastUpdate = QStringLiteral("last_update");

// The unit's state: guarded by one lock, which outlives every copy (unit end waits for a running one).
struct EstadoUnidade {
    // Recursive: a start creates the thread object, which records itself, under the same lock.
    std::recursive_mutex trava;
    std::condition_variable_any acabou;
    bool rodando = false;
    TThreadCestUpdate *thread = nullptr;

    // Unit end: a running copy is asked to stop and given a moment to go.
    ~EstadoUnidade() {
        std::unique_lock l(trava);
        if (thread) thread->Terminate();
        acabou.wait_for(l, std::chrono::seconds(10), [this] { return !rodando; });
    }
};

EstadoUnidade &unidade() {
    static EstadoUnidade e;
    return e;
}

QString arquivoCest() {
    return CaminhoPrograma(QStringLiteral("cest.ini"));
}

} // namespace

// Static because Update hands the remote connection a pointer to it. IRecVer is the order in which
// Update walks the remote rows.
const qz::db::Schema &CestRemoteSchema() {
    static const qz::db::Schema schema = [] {
        qz::db::Schema s;
        s.table(QStringLiteral("br_cest"))
            .u32("cest")
            .u32("ncm")
            .wmemo("descr")
            .u32("recver")
            .boolean("Apagar")
            .index("IRecVer", "recver");
        return s;
    }();
    return schema;
}

TdmCestUpdate::TdmCestUpdate(const qz::db::Database &aEng) : FEng(aEng) {}

// FUpdOk turns true at the very end, so an exception or a stop leaves it false.
void TdmCestUpdate::Update() {
    FUpdOk = false;
    const TFontesDados fontes = FontesDados();
    const qz::db::ConnectionInfo onde = qz::db::ConnectionInfo::parse(fontes.ServidorCEST);
    if (onde.backend != qz::db::Backend::Postgres)
        throw qz::db::Error(QStringLiteral("O servidor da tabela CEST deve ser um banco PostgreSQL: ") +
                            onde.toUrl());
    if (const QString recusa = qz::net::loopbackRefusal(onde.host); !recusa.isEmpty())
        throw qz::db::Error(recusa);
    qz::db::OpenOptions opcoes;
    opcoes.password = fontes.SenhaCEST;
    const std::unique_ptr<qz::db::Database> remoto = qz::db::Database::open(onde, opcoes);
    remoto->setSchema(&CestRemoteSchema());
    remoto->setStatementTimeout(120000);
    const std::unique_ptr<qz::db::Database> local = FEng.connectAgain();

    Table tR(*remoto, QStringLiteral("br_cest"), QStringLiteral("IRecVer"));
    Table tL(*local, QStringLiteral("br_cest"), QStringLiteral("ISRecVer"));
    tL.open();
    tR.open();
    tL.last();
    // An empty local table gives 0 and so a full copy; with a highest srecver of 500, the range
    // below starts at 501 and runs to the largest unsigned 32-bit value.
    const std::int64_t marca = tL.eof() ? 0 : tL.field(QStringLiteral("srecver")).asInt64();
    tR.setRange({qz::Variant(marca + 1)}, {qz::Variant(std::int64_t(4294967295))});
    // The high mark needed the version order; from here on findKey needs the ncm, cest order,
    // which the parts of chave must follow.
    tL.setIndex(QStringLiteral("I_ncm_cest"));

    bool parou = false;
    for (tR.first(); !tR.eof(); tR.next()) {
        // Tested before a row is touched, so a row already begun is finished. An unset FOnTerm
        // counts as a stop request.
        if (!FOnTerm || FOnTerm() || QCoreApplication::closingDown()) {
            parou = true;
            break;
        }
        const Table::Key chave = {tR.field(QStringLiteral("ncm")).asVariant(),
                                  tR.field(QStringLiteral("cest")).asVariant()};
        const qz::db::Field apagar = tR.field(QStringLiteral("Apagar"));
        // A null Apagar counts as not deleted.
        if (apagar.isNull() || !apagar.asBool()) {
            if (tL.findKey(chave))
                tL.edit();
            else
                tL.append();
            qz::db::copyFields(tR, tL);
            // The remote version goes into a column of another name, and it is what the next run
            // reads as its high mark.
            tL.field(QStringLiteral("srecver")).setInt64(tR.field(QStringLiteral("recver")).asInt64());
            tL.post();
        } else if (tL.findKey(chave)) {
            // A deletion stores no version, so the next run may read the same remote row again; it
            // then finds no local key and does nothing.
            tL.deleteRecord();
        }
        std::this_thread::yield();
    }
    // A copy stopped half-way is not a completed one: the next start goes on from the high mark.
    if (parou) return;
    if (ModoServidor()) {
        qz::SettingsFile ini(arquivoCest());
        ini.setValue(kLastUpdate, TextoDataCurta(qz::DateTime::today()));
        ini.save();
    }
    FUpdOk = true;
}

TThreadCestUpdate::TThreadCestUpdate(qz::ui::MessageHandle aHandle, const qz::db::Database &aEng, bool aForce)
    : FHandle(aHandle), FForce(aForce), FEng(aEng) {
    {
        EstadoUnidade &u = unidade();
        std::lock_guard l(u.trava);
        u.thread = this;
        u.rodando = true;
    }
    if (FHandle != 0) qz::ui::MessageTarget::post(FHandle, wmCestUpdateEstado);
}

// The state is cleared before the message is posted, so a receiver that asks CestUpdateRunning no
// longer sees this copy.
TThreadCestUpdate::~TThreadCestUpdate() {
    {
        EstadoUnidade &u = unidade();
        std::lock_guard l(u.trava);
        u.rodando = false;
        u.thread = nullptr;
        u.acabou.notify_all();
    }
    if (FHandle != 0) qz::ui::MessageTarget::post(FHandle, wmCestUpdateEstado);
}

// The object deletes itself, so it must come from new, and the caller must not use the pointer
// afterwards. FOnTerminate runs on the worker thread while rodando is still true: a
// StartCestUpdate called from it returns without starting.
void TThreadCestUpdate::Start() {
    std::thread([this] {
        Execute();
        if (FOnTerminate) {
            try {
                FOnTerminate();
            } catch (...) {
            }
        }
        delete this;
    }).detach();
}

void TThreadCestUpdate::Execute() {
    try {
        TdmCestUpdate dm(FEng);
        dm.FForce = FForce;
        dm.FOnTerm = [this] { return Terminated(); };
        // The inner catch lets the result still be taken over after a logged failure. Nothing may
        // escape, since an exception leaving the thread function would end the program.
        try {
            dm.Update();
        } catch (const std::exception &e) {
            WriteDebugLog(QStringLiteral("TThreadCestUpdate - Exception: ") + QString::fromUtf8(e.what()));
        }
        FUpdOk = dm.FUpdOk;
    } catch (...) {
    }
    if (FHandle != 0) qz::ui::MessageTarget::post(FHandle, wmCestUpdateFim);
}

void StartCestUpdate(qz::ui::MessageHandle aHandle, bool aForce, const qz::db::Database &aEng,
                     std::function<void()> aOnTerminate) {
    EstadoUnidade &u = unidade();
    std::unique_lock l(u.trava);
    // The aOnTerminate of a refused start is dropped, not queued.
    if (u.rodando) return;
    // In server mode a last date of today gives 0 and skips the start, while yesterday gives 1 and
    // lets it go on.
    if (ModoServidor() && !aForce && qz::DateTime::today().value() - CestLastUpdate().value() < 1) return;
    auto *t = new TThreadCestUpdate(aHandle, aEng, aForce);
    // Must be set before Start, because the new thread may read it at once.
    t->FOnTerminate = std::move(aOnTerminate);
    t->Start();
}

bool CestUpdateRunning() {
    EstadoUnidade &u = unidade();
    std::lock_guard l(u.trava);
    return u.rodando;
}

// Asks for the stop and returns without waiting; EsperaCestUpdate does the waiting. The lock keeps
// the pointer valid, as the thread's destructor needs it to clear the pointer.
void StopCestUpdate() {
    EstadoUnidade &u = unidade();
    std::lock_guard l(u.trava);
    try {
        if (u.thread) u.thread->Terminate();
    } catch (...) {
    }
}

// Returns true at once when nothing runs, false if the copy is still running after aMs. Don't call
// it with trava already held: the wait releases one level, and the copy could not record its end.
bool EsperaCestUpdate(int aMs) {
    EstadoUnidade &u = unidade();
    std::unique_lock l(u.trava);
    return u.acabou.wait_for(l, std::chrono::milliseconds(aMs), [&u] { return !u.rodando; });
}

qz::DateTime CestLastUpdate() {
    qz::SettingsFile ini(arquivoCest());
    try {
        ini.load();
    } catch (const std::exception &) {
        return {};
    }
    return LeDataCurta(ini.value(kLastUpdate));
}

void TDM::TimerCestTimer(QTimer &TimerCest) {
    WriteDebugLog(QStringLiteral("TDM.TimerCestTimer"));
    // Stopped during the work and restarted afterwards, so the next tick comes five minutes after
    // this one ends, also when the start failed.
    TimerCest.stop();
    try {
        if (NFCeAtivo()) StartCestUpdate(0, false, DB());
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("TDM.TimerCestTimer - Exception: ") + QString::fromUtf8(e.what()));
    }
    TimerCest.setInterval(300000);
    TimerCest.start();
}
