// The three self-gated upgrade steps: each runs its body when the store's last version and its marker say
// it has not run yet, and records the marker through the module-wide instance.
#include "base/qzDebugLog.h"
#include "engine/ProgressWindow.h"
#include "engine/qzDMServ.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

using qz::Variant;

namespace {

// The instance the markers go through: the host's module, or this one before the host set it.
TDM &global(TDM &aProprio) {
    return DM ? *DM : aProprio;
}

} // namespace

void TDM::AddUIDCategoria(std::uint16_t alastVer, std::uint16_t aAtualver, const QString &rsRecurso) {
    LogDebug(QStringLiteral("CriaServidorBD 13.33"));
    if (alastVer >= aAtualver || global(*this).sysLog_Find(rsRecurso)) return;
    LogDebug(QStringLiteral("CriaServidorBD 13.33.A"));
    qz::engine::ProgressWindowScope janela;
    const QString rotulo = QStringLiteral("Reprocecessando Categoria");
    janela.progress(rotulo, 1, 3);
    // Each category without an identifier gets one, as a rewritten row does.
    qz::db::Table cat(FDB, QStringLiteral("Categoria"));
    cat.open();
    for (cat.first(); !cat.eof(); cat.next()) {
        if (!cat.field(QStringLiteral("uid")).isNull()) continue;
        cat.edit();
        cat.field(QStringLiteral("uid")).setGuid(qz::Guid::create());
        cat.post();
    }
    janela.progress(rotulo, 2, 3);
    global(*this).sysLog_Add(rsRecurso);
    janela.progress(rotulo, 3, 3);
    LogDebug(QStringLiteral("CriaServidorBD 13.33.B"));
}

void TDM::AddComplementarNoEstoque(std::uint16_t alastVer, std::uint16_t, const QString &rsRecurso) {
    if (alastVer >= 452 || global(*this).sysLog_Find(rsRecurso)) return;
    LogDebug(QStringLiteral("CriaServidorBD 13.32.A"));
    qz::engine::ProgressWindowScope janela;
    const QString rotulo = QStringLiteral("NF Complementar de ICMS");
    janela.progress(rotulo, 1, 3);
    // Posted again through the engine's cursor, so the columns derived from the row follow its rules.
    qz::db::Query q(FDB, QStringLiteral("SELECT ID FROM Tran WHERE Tipo = :tipo ORDER BY ID"));
    q.setParam(QStringLiteral("tipo"), 35);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (!tAuxTran.findKey({Variant(q.field(0).asInt64())})) continue;
        tAuxTran.edit();
        tAuxTran.post();
    }
    janela.progress(rotulo, 2, 3);
    global(*this).sysLog_Add(rsRecurso);
    janela.progress(rotulo, 3, 3);
    LogDebug(QStringLiteral("CriaServidorBD 13.32.B"));
}

void TDM::UploadImageToAWS(std::uint16_t alastVer, std::uint16_t, const QString &rsRecurso) {
    if (alastVer >= 460 && global(*this).sysLog_Find(rsRecurso)) return;
    LogDebug(QStringLiteral("CriaServidorBD 13.31.A"));
    qz::engine::ProgressWindowScope janela;
    const QString rotulo = QStringLiteral("Reprocessando imagens para upload");
    struct Marca {
        TDM &dm;
        const QString &recurso;
        // Recorded also when the body failed.
        ~Marca() {
            try {
                dm.sysLog_Add(recurso);
            } catch (const std::exception &e) {
                LogException(&dm, QStringLiteral("UploadImageToAWS"), e);
            }
        }
    } marca{global(*this), rsRecurso};
    janela.progress(rotulo, 1, 2);
    ExecQuery(QStringLiteral("UPDATE Produto SET ImagemMD5aws = '' WHERE Imagem IS NOT NULL AND ImagemMD5 IS "
                             "NOT NULL AND ImagemMD5 <> ''"));
    janela.progress(rotulo, 1, 2);
    LogDebug(QStringLiteral("CriaServidorBD 13.31.B"));
}
