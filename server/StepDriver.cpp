#include "server/StepDriver.h"

#include "base/qzDebugLog.h"
#include "engine/ProgressWindow.h"
#include "engine/qzDMServ.h"
#include "server/ServerLog.h"

namespace qz::server {

namespace {

// The progress of a step, in the server's log: the task when it changes and every tenth of the way.
class ProgressLog : public engine::ProgressWindow {
public:
    explicit ProgressLog(ServerLog &log) : m_log(log) {}
    // A self-gated step is named when its gate let it run, which is when it opens the window.
    void nameOnOpen(const QString &step) { m_step = step; }
    void open() override {
        if (!m_step.isEmpty()) m_log.write(QStringLiteral("Manutenção: %1").arg(m_step));
        m_step.clear();
    }
    void close() override {}
    void progress(const QString &aTarefa, std::uint32_t aPos, std::uint32_t aTotal) override {
        const int decimo = aTotal == 0 ? -1 : int(std::uint64_t(aPos) * 10 / aTotal);
        if (aTarefa == m_tarefa && decimo == m_decimo) return;
        if (aTarefa != m_tarefa || (decimo > m_decimo && decimo > 0))
            m_log.write(aTotal == 0 ? QStringLiteral("  %1").arg(aTarefa)
                                    : QStringLiteral("  %1: %2 de %3").arg(aTarefa).arg(aPos).arg(aTotal));
        m_tarefa = aTarefa;
        m_decimo = decimo;
    }

private:
    ServerLog &m_log;
    QString m_step;
    QString m_tarefa;
    int m_decimo = -1;
};

// The module-wide instance for the run, cleared again after it.
class GlobalDM {
public:
    explicit GlobalDM(TDM &dm) : m_antes(DM) { DM = &dm; }
    ~GlobalDM() { DM = m_antes; }
    GlobalDM(const GlobalDM &) = delete;
    GlobalDM &operator=(const GlobalDM &) = delete;

private:
    TDM *m_antes;
};

class WindowScope {
public:
    explicit WindowScope(engine::ProgressWindow *w) : m_antes(engine::setProgressWindow(w)) {}
    ~WindowScope() { engine::setProgressWindow(m_antes); }
    WindowScope(const WindowScope &) = delete;
    WindowScope &operator=(const WindowScope &) = delete;

private:
    engine::ProgressWindow *m_antes;
};

} // namespace

bool runMaintenanceSteps(TDM &dm, const std::vector<MaintenanceStep> &steps, bool storeOfThisEngine,
                         ServerLog &log) {
    GlobalDM global(dm);
    ProgressLog progresso(log);
    WindowScope janela(&progresso);
    StepContext ctx;
    ctx.lastVer = dm.sysLog_lastver();
    ctx.currentVer = dm.FVersaoCurta;
    ctx.progress = [&progresso](const QString &t, std::uint32_t p, std::uint32_t n) {
        progresso.progress(t, p, n);
    };
    log.write(QStringLiteral("Manutenção do banco: versão %1 do banco, %2 do programa")
                  .arg(ctx.lastVer)
                  .arg(ctx.currentVer));
    const bool semVersao = !dm.sysLog_Find(QStringLiteral("lastver"));
    bool tudoOk = true;
    for (const MaintenanceStep &s : steps) {
        ctx.marker = s.marker;
        bool roda = false;
        bool marca = false;
        switch (s.family) {
        case StepFamily::SelfGated:
        case StepFamily::EveryStart:
            roda = true;
            break;
        case StepFamily::EveryRelease:
            // A store not yet brought up to date has no "lastver": a new one, also when its first start
            // was stopped half-way.
            roda = semVersao || ctx.lastVer < ctx.currentVer;
            break;
        case StepFamily::Seed:
        case StepFamily::Repair:
        case StepFamily::Mend:
            if (dm.sysLog_Find(s.marker)) continue;
            if (storeOfThisEngine && s.family == StepFamily::Repair) {
                dm.sysLog_Add(s.marker);
                continue;
            }
            roda = true;
            marca = true;
            break;
        }
        if (!roda) continue;
        if (!s.body) {
            LogDebug(QStringLiteral("Manutenção: %1 não disponível nesta versão").arg(s.name));
            continue;
        }
        if (s.family == StepFamily::SelfGated)
            progresso.nameOnOpen(s.name);
        else
            log.write(QStringLiteral("Manutenção: %1").arg(s.name));
        try {
            s.body(dm, ctx);
            progresso.nameOnOpen({});
            if (marca) dm.sysLog_Add(s.marker);
        } catch (const std::exception &e) {
            tudoOk = false;
            progresso.nameOnOpen({});
            log.write(QStringLiteral("Manutenção: %1 falhou: %2").arg(s.name, QString::fromUtf8(e.what())));
            // A step that failed half-way may leave a database transaction of its own open.
            if (dm.DB().inTransaction()) dm.RollbackTran();
        }
    }
    // A failed step is retried at the next start with the same last version, so its gates still hold.
    if (tudoOk && (ctx.lastVer < ctx.currentVer || !dm.sysLog_Find(QStringLiteral("lastver"))))
        dm.sysLog_Add(QStringLiteral("lastver"));
    log.write(tudoOk
                  ? QStringLiteral("Manutenção do banco concluída")
                  : QStringLiteral(
                        "Manutenção do banco concluída com falhas: os passos que falharam rodam de novo no "
                        "próximo início"));
    return tudoOk;
}

} // namespace qz::server
