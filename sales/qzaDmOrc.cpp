#include "sales/qzaDmOrc.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "objects/PastaPrograma.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzErros.h"
#include "platform/core/Guid.h"
#include "platform/db/Field.h"
#include "platform/db/MemTable.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "sales/LeOrcamento.h"
#include "sales/TransacaoDB.h"
#include "shell/Dados.h"

namespace {

const qz::Currency MenorDesconto = qz::Currency::fromRaw(1); // 0.0001

// Aliases the templates and subjects may use for a field of the quote header.
QString CampoMapeado(const QString &aTabela, const QString &aCampo) {
    if (aTabela.compare(QStringLiteral("Orcamento"), Qt::CaseInsensitive) == 0 &&
        aCampo.compare(QStringLiteral("numero"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IDSeq");
    return {};
}

QString TextoCampo(qz::db::Field f) {
    if (f.isNull()) return {};
    if (f.type() == qz::db::FieldType::Money) return MoedaStr(f.asCurrency());
    return f.asString();
}

} // namespace

TdmOrc::TdmOrc(qz::db::Database &aDB)
    : FDB(aDB), FOrc(aDB, QStringLiteral("Orcamento"), QStringLiteral("IUID")),
      FItens(aDB, QStringLiteral("IOrcamento"), QStringLiteral("IOrcamento_UID")),
      FCliente(aDB, QStringLiteral("Cliente"), QStringLiteral("IID")) {}

bool TdmOrc::Localiza(const QString &aUID) {
    const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
    if (!uid) return false;
    for (qz::db::Table *t : {&FOrc, &FItens, &FCliente})
        if (!t->isOpen()) t->open();
    FOrc.refresh();
    if (!FOrc.findKey({uid->toString()})) return false;
    FItens.setRange({uid->toString()}, {uid->toString()});
    FItens.first();
    FCliente.refresh();
    const std::int64_t cli = FOrc.field(QStringLiteral("Cliente")).asInt64();
    FTemCliente = cli != 0 && FCliente.findKey({cli});
    return true;
}

std::optional<QString> TdmOrc::ValorCampo(const QString &aNome, const QString &aTabelaPadrao) {
    const qsizetype ponto = aNome.indexOf(u'.');
    const QString tabela = ponto < 0 ? aTabelaPadrao : aNome.left(ponto);
    const QString campo = ponto < 0 ? aNome : aNome.mid(ponto + 1);
    qz::db::Table *t = nullptr;
    if (tabela.compare(QStringLiteral("Orcamento"), Qt::CaseInsensitive) == 0)
        t = &FOrc;
    else if (tabela.compare(QStringLiteral("IOrcamento"), Qt::CaseInsensitive) == 0)
        t = &FItens;
    else if (tabela.compare(QStringLiteral("Cliente"), Qt::CaseInsensitive) == 0)
        t = FTemCliente ? &FCliente : nullptr;
    if (!t || !t->isOpen() || t->eof()) return std::nullopt;
    int i = t->fieldIndex(campo);
    if (i < 0) {
        const QString alias = CampoMapeado(tabela, campo);
        if (!alias.isEmpty()) i = t->fieldIndex(alias);
    }
    if (i < 0) return std::nullopt;
    return TextoCampo(t->field(i));
}

QString TdmOrc::TranslateFields(const QString &aTexto, const QString &aTabelaPadrao) {
    QString r;
    qsizetype i = 0;
    while (i < aTexto.size()) {
        const qsizetype abre = aTexto.indexOf(u'[', i);
        if (abre < 0) break;
        const qsizetype fecha = aTexto.indexOf(u']', abre + 1);
        if (fecha < 0) break;
        r += aTexto.mid(i, abre - i);
        const QString nome = aTexto.mid(abre + 1, fecha - abre - 1);
        // A second "[" inside makes the brackets unbalanced: the whole stays as text.
        const std::optional<QString> valor =
            nome.contains(u'[') ? std::nullopt : ValorCampo(nome.trimmed(), aTabelaPadrao);
        r += valor ? *valor : aTexto.mid(abre, fecha - abre + 1);
        i = fecha + 1;
    }
    return r + aTexto.mid(i);
}

std::vector<std::pair<QString, qz::Currency>> TdmOrc::LinhasTotal() {
    const qz::Currency desconto = FOrc.field(QStringLiteral("Desconto")).asCurrency();
    const qz::Currency totalFinal = FOrc.field(QStringLiteral("TotalFinal")).asCurrency();
    if (desconto < MenorDesconto) return {{QStringLiteral("Total"), totalFinal}};
    return {{QStringLiteral("Subtotal"), FOrc.field(QStringLiteral("Total")).asCurrency()},
            {QStringLiteral("Desconto"), desconto},
            {QStringLiteral("Total Final"), totalFinal}};
}

void TdmOrc::EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aBody,
                         const QString &aSubject, const QString &aToEmail, const QString &aToName,
                         const QString &aFromEmail) {
    TDados *d = TDados::Dados();
    if (!d || !gRecibo().DocEmailOrcOk())
        throw EVeltrin(
            QStringLiteral("Ainda não foi feito a configuração do modelo de impressão do Orçamento."));
    if (!Localiza(aUID)) throw EVeltrin(LeOrcamento::MsgNaoEncontrado(aUID));
    qz::report::Report rep;
    TdmComp::RegraMoeda(rep);
    d->LoadReportFromDoc(rep, gRecibo().ModeloEmailOrc());
    qz::db::MemTable total(QStringLiteral("dbTotal"));
    total.addField(QStringLiteral("Descr"), qz::db::FieldType::WideString, 40);
    total.addField(QStringLiteral("Valor"), qz::db::FieldType::Money);
    total.open();
    for (const auto &[descr, valor] : LinhasTotal()) {
        total.append();
        total.field(QStringLiteral("Descr")).setString(descr);
        total.field(QStringLiteral("Valor")).setCurrency(valor);
        total.post();
    }
    rep.attach(QStringLiteral("dbOrc"), FOrc);
    rep.attach(QStringLiteral("dbItens"), FItens);
    rep.attach(QStringLiteral("dbCliente"), FCliente);
    rep.attach(QStringLiteral("dbTotal"), total);
    rep.prepare();
    const QString pasta = CaminhoPrograma(QStringLiteral("Orcamentos"));
    if (!QDir().mkpath(pasta)) throw EVeltrin(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
    const QString arquivo =
        QDir(pasta).filePath(QStringLiteral("orcamento") + FOrc.field(QStringLiteral("IDSeq")).asString() +
                             QStringLiteral(".pdf"));
    const auto apaga = qScopeGuard([&arquivo] { QFile::remove(arquivo); });
    qz::report::PdfExport::write(rep.prepared(), arquivo);
    TdmComp::PostaEmail(QStringLiteral("TdmOrc.EnviarEmail"),
                        {{QStringLiteral("from_name"), aFromName},
                         {QStringLiteral("from_email"), aFromEmail},
                         {QStringLiteral("to[][email]"), aToEmail},
                         {QStringLiteral("to[][name]"), aToName},
                         {QStringLiteral("subject"), aSubject},
                         {QStringLiteral("body"), TdmComp::CorpoEmLinha(aBody)},
                         {QStringLiteral("tags"), QStringLiteral("orcamento")}},
                        arquivo);
}

void TdmOrc::MarcaEmailEnviado(const QString &aUID, const QString &aEnviadoPor) {
    EmTransacaoDB(FDB, {QStringLiteral("Orcamento")}, [&] {
        qz::db::Table t(FDB, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        t.open();
        const std::optional<qz::Guid> uid = qz::Guid::tryParse(aUID);
        if (!uid || !t.findKey({uid->toString()})) throw EVeltrin(LeOrcamento::MsgNaoEncontrado(aUID));
        t.edit();
        t.field(QStringLiteral("eMailData")).setDateTime(qz::DateTime::now());
        t.field(QStringLiteral("eMailEnviado")).setBool(true);
        t.field(QStringLiteral("eMailEnviadoPor")).setString(aEnviadoPor);
        t.post();
    });
}

TdmOrc &CriaDmOrc(qz::db::Database &aDB) {
    static std::unique_ptr<TdmOrc> dm;
    if (!dm || &dm->dbOrc().database() != &aDB) dm = std::make_unique<TdmOrc>(aDB);
    return *dm;
}
