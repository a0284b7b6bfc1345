// The print templates of table Doc: look-ups, the report load and the import of the older label templates.
#include <QRegularExpression>

#include "base/qzDebugLog.h"
#include "objects/qzLocalIni.h"
#include "platform/core/Guid.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "shell/Dados.h"
#include "shell/GanchosDados.h"
#include "shell/TabelasDados.h"

namespace {

// Print kind 2: labels.
constexpr std::uint8_t TipoEtiqueta = 2;
// A roll template is narrower than this paper width.
constexpr int LarguraMaxBobina = 140;

// The template id as the table keeps it; nothing for a text that is no GUID.
std::optional<qz::Guid> guidDoc(const QString &aDoc) {
    return qz::Guid::tryParse(aDoc.trimmed());
}

bool localizaDoc(qz::db::Table &t, const qz::Guid &aUID) {
    return t.locate(QStringLiteral("UID"), {aUID.toString()});
}

} // namespace

bool TDados::FindDoc(const QString &aDoc) {
    LogDebug(QStringLiteral("TDados.FindDoc - aDoc: ") + aDoc);
    const std::optional<qz::Guid> uid = guidDoc(aDoc);
    const bool res = uid && localizaDoc(Tab().tbDoc, *uid);
    LogDebug(QStringLiteral("TDados.FindDoc - Res: ") + (res ? u'1' : u'0'));
    return res;
}

QString TDados::FindDocByReport(std::uint8_t aTipo, const QString &aReport) {
    qz::db::Table &t = Tab().tbDoc;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("ITipoBobinaNome"));
    t.setRange({int(aTipo)}, {int(aTipo)});
    const QByteArray texto = aReport.toUtf8();
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Custom")).asBool() && t.field(QStringLiteral("Doc")).asBytes() == texto)
            return t.field(QStringLiteral("UID")).asString();
    return {};
}

int TDados::QtdDocCustom(std::uint8_t aTipo) {
    qz::db::Table &t = Tab().tbDoc;
    qz::db::ViewGuard guarda(t);
    t.setIndex(QStringLiteral("ITipoBobinaNome"));
    t.setRange({int(aTipo)}, {int(aTipo)});
    int n = 0;
    for (t.first(); !t.eof(); t.next())
        if (t.field(QStringLiteral("Custom")).asBool()) ++n;
    return n;
}

void TDados::LoadReportFromDoc(qz::report::Report &aRelatorio, const QString &aDoc) {
    qz::db::Table &t = Tab().tbDoc;
    if (!aDoc.trimmed().isEmpty() && !FindDoc(aDoc))
        throw std::runtime_error(QStringLiteral("Modelo/layout %1 não existe!").arg(aDoc).toStdString());
    if (t.isEmpty()) return;
    // Straight from memory: no file in the program's folder, which two programs could share.
    aRelatorio.load(t.field(QStringLiteral("Doc")).asBytes(), t.field(QStringLiteral("Nome")).asString());
}

bool TDados::IsDotMatrixRep() {
    qz::db::Table &t = Tab().tbDoc;
    return !t.isEmpty() && t.field(QStringLiteral("Doc")).asBytes().contains("TfrxDMPPage");
}

int TDados::LarguraPapel(const QString &aReport) {
    static const QString marca = QStringLiteral("PaperWidth=\"");
    const qsizetype i = aReport.indexOf(marca);
    if (i < 0) return 0;
    const qsizetype inicio = i + marca.size();
    const qsizetype fim = aReport.indexOf(u'"', inicio);
    if (fim < 0) return 0;
    bool ok = false;
    const int largura = aReport.mid(inicio, fim - inicio).toInt(&ok);
    return ok ? largura : 0;
}

void TDados::ImportarModelosEtq() {
    // 1. The labels' printer and template.
    if (GanchoDadosPreenchido(bool(GanchosDados().OpcoesEtiqueta), "OpcoesEtiqueta"))
        GanchosDados().OpcoesEtiqueta(IniLocal().value(QStringLiteral("etq_impressora")),
                                      IniLocal().value(QStringLiteral("etq_modelo")));
    try {
        qz::db::Database &db = Db();
        qz::db::Table label(db, QStringLiteral("Label"));
        qz::db::Table &doc = Tab().tbDoc;
        qz::db::TransactionGuard tr(db, {QStringLiteral("Doc")});
        tr.watch(doc);
        label.open();
        for (label.first(); !label.eof(); label.next()) {
            const qz::Guid uid = label.field(QStringLiteral("ID")).asGuid();
            if (localizaDoc(doc, uid)) {
                doc.edit();
            } else {
                const QString report = QString::fromUtf8(label.field(QStringLiteral("Report")).asBytes());
                const int largura = LarguraPapel(report);
                doc.insert();
                doc.field(QStringLiteral("UID")).setGuid(uid);
                doc.field(QStringLiteral("Nome")).setString(label.field(QStringLiteral("Nome")).asString());
                doc.field(QStringLiteral("Doc")).setBytes(label.field(QStringLiteral("Report")).asBytes());
                doc.field(QStringLiteral("Obs")).setString(label.field(QStringLiteral("Obs")).asString());
                doc.field(QStringLiteral("Custom")).setBool(true);
                // Any release lists it: the picker hides rows whose minimum release is unknown.
                doc.field(QStringLiteral("MinVer")).setInt(0);
                doc.field(QStringLiteral("Bobina")).setInt(largura > 0 && largura < LarguraMaxBobina ? 1 : 0);
            }
            doc.field(QStringLiteral("Tipo")).setInt(TipoEtiqueta);
            doc.post();
        }
        tr.commit();
    } catch (const std::exception &e) {
        // The import runs at every start; a store that cannot take it keeps its templates as they were.
        LogException(this, QStringLiteral("ImportarModelosEtq"), e);
    }
}
