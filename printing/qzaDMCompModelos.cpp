#include "printing/qzaDMCompModelos.h"

#include <QFile>

#include "objects/PastaPrograma.h"
#include "objects/qzConfig.h"
#include "platform/core/CodePage.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

using qz::report::ObjectKind;
using qz::report::ReportObject;

namespace {

void adiciona(QStringList &lista, const QString &nome) {
    if (!lista.contains(nome)) lista << nome;
}

} // namespace

// The store's template parameters are the configuration's own list, kept in one place.
const QStringList &ParametrosModelo() {
    return NomesParamsTemplate();
}

QStringList ObtemParamsUsados(const qz::report::Report &aReport, bool aAddObsItem) {
    QStringList lista;
    for (const ReportObject *o : aReport.reportTemplate().objects()) {
        if (o->kind == ObjectKind::Memo || o->kind == ObjectKind::DotMatrixMemo) {
            // Every parameter first, then the payment means once: a memo naming a parameter and dbTotPag
            // lists the parameter before them.
            for (const QString &nome : ParametrosModelo())
                if (o->text.contains(QStringLiteral("dbConfig.\"") + nome + u'"')) adiciona(lista, nome);
            if (o->text.contains(QStringLiteral("dbTotPag."))) {
                adiciona(lista, QStringLiteral("RecPrefixoMeioPagto"));
                adiciona(lista, QStringLiteral("RecImprimeMeioPagto"));
            }
        } else if (o->kind == ObjectKind::Picture &&
                   o->dataSet.compare(QStringLiteral("dbConfig"), Qt::CaseInsensitive) == 0) {
            for (const QString &logo : {QStringLiteral("DocParam_Logo"), QStringLiteral("DocParam_Logo2")})
                if (o->dataField.compare(logo, Qt::CaseInsensitive) == 0) adiciona(lista, logo);
        }
    }
    if (aAddObsItem) adiciona(lista, QStringLiteral("RecAddObsItem"));
    return lista;
}

QStringList ObtemParams(const QString &aArq) {
    if (!QFile::exists(aArq)) return {};
    qz::report::Report rep;
    try {
        rep.loadFromFile(aArq);
    } catch (const qz::report::ReportError &) {
        // A template that does not load lists none of its parameters; the manager shows the error on preview.
    }
    return ObtemParamsUsados(rep, true);
}

QString DestraduzTemplate(const QString &aTemplate) {
    static const std::pair<const char *, const char *> pares[] = {
        {"dbProduto", "dbProduct"}, {"dbCliente", "dbCustomer"}, {"dbTran", "dbTran"},
        {"dbITran", "dbITran"},     {"dbConfig", "dbConfig"},    {"dbTotPag", "dbTotPag"}};
    static const QString aspas = QStringLiteral("&#34;");
    QString texto = aTemplate;
    for (const auto &[nosso, apelido] : pares) {
        const QString arquivo = CaminhoPrograma(QString::fromLatin1(nosso) + QStringLiteral(".txt"));
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2")
                                         .arg(arquivo, f.errorString())
                                         .toStdString());
        const QStringList linhas = qz::TextFile::decode(f.readAll()).split(u'\n');
        for (const QString &linha : linhas) {
            const qsizetype igual = linha.indexOf(u'=');
            if (igual <= 0) continue;
            const QString campo = linha.left(igual).trimmed(), traduzido = linha.mid(igual + 1).trimmed();
            if (traduzido.isEmpty() || campo.compare(traduzido, Qt::CaseInsensitive) == 0) continue;
            const QString de = QString::fromLatin1(apelido) + u'.' + aspas + traduzido + aspas;
            const QString para = QString::fromLatin1(nosso) + u'.' + aspas + campo + aspas;
            // The new text never holds the old one again (its data set or field differs), so one pass ends
            // it.
            texto.replace(de, para, Qt::CaseInsensitive);
        }
    }
    return texto;
}
