// The receipt module's PDF export and e-mail: the sale or order rendered with the terminal's template to a
// PDF beside the program, or posted with the message to the mail service.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "engine/ModelosEntregues.h"
#include "objects/PastaPrograma.h"
#include "objects/qzLang.h"
#include "platform/net/MultipartStream.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/ListasModelo.h"
#include "printing/SalvaPdf.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmSendEmail.h"
#include "shell/Dados.h"

using qz::report::Report;

namespace {

constexpr std::uint8_t TipoDocVenda = 0;
constexpr std::uint8_t TipoDocPedido = 6;

// Every type other than these two gives an empty prefix, which callers accept: GeraPDF then offers
// the bare number as the file name and tituloPdf returns the number alone.
QString prefixoPdf(std::uint8_t tipoRel) {
    const TqzLang &l = TqzLang::Get();
    if (tipoRel == TipoDocVenda)
        return l.LinguaEN()   ? QStringLiteral("Sale_")
               : l.LinguaES() ? QStringLiteral("Venta_")
                              : QStringLiteral("Venda_");
    if (tipoRel == TipoDocPedido) return l.LinguaEN() ? QStringLiteral("Order_") : QStringLiteral("Pedido_");
    return {};
}

// The title a PDF viewer shows: "Venda 57", "Pedido 58".
QString tituloPdf(std::uint8_t tipoRel, const QString &id) {
    const QString prefixo = prefixoPdf(tipoRel);
    return prefixo.isEmpty() ? id : QString(prefixo).replace(u'_', u' ') + id;
}

// A transaction whose TipoNFE is 3 and whose key is blank is offered as NFe_57.pdf when its number
// is 57; with a key, the key takes the number's place.
QString prefixoFiscal(std::uint8_t aTipoNFE) {
    switch (aTipoNFE) {
    case 1:
        return QStringLiteral("NFCe_");
    case 2:
        return QStringLiteral("SAT_");
    case 3:
        return QStringLiteral("NFe_");
    default:
        return {};
    }
}

QString prefixoAnexo() {
    const TqzLang &l = TqzLang::Get();
    return l.LinguaEN()   ? QStringLiteral("Transaction")
           : l.LinguaES() ? QStringLiteral("Transaccion")
                          : QStringLiteral("Transacao");
}

// mkpath also succeeds when the folder is already there, so this can run before each export.
// Failure is raised here, before a PDF is written into a folder that does not exist.
QString pastaCriada(const QString &nome) {
    const QString pasta = CaminhoPrograma(nome);
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1").arg(pasta).toStdString());
    return pasta;
}

// Removes the file when the scope ends, whatever happened.
class ApagaNoFim {
public:
    explicit ApagaNoFim(QString arquivo) : m_arquivo(std::move(arquivo)) {}
    ~ApagaNoFim() {
        if (!m_arquivo.isEmpty() && QFile::exists(m_arquivo)) QFile::remove(m_arquivo);
    }
    // Not copyable, because each copy would remove the same file when its own scope ended,
    // possibly while another still needed it.
    ApagaNoFim(const ApagaNoFim &) = delete;
    ApagaNoFim &operator=(const ApagaNoFim &) = delete;

private:
    QString m_arquivo;
};

} // namespace

// The hook is handed out by reference, so assigning to the result replaces what GeraPDF does after
// saving. By default it opens the folder that holds the PDF, not the PDF itself.
std::function<void(const QString &)> &TdmComp::MostraArquivo() {
    static std::function<void(const QString &)> gancho = [](const QString &arquivo) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath()));
    };
    return gancho;
}

// Starts empty and has to be assigned before fiscal documents can be exported; GeraPDF tests it
// and shows a message while it is unset. The hook gets the transaction's UID and the chosen file
// name.
std::function<void(const QString &, const QString &)> &TdmComp::SalvaNF() {
    static std::function<void(const QString &, const QString &)> gancho;
    return gancho;
}

// Creates an empty report on first use. CarregaModelo replaces the object, so a reference obtained
// here must not be kept across a template load.
Report &TdmComp::repCustom() {
    if (!FRepCustom) FRepCustom = std::make_unique<Report>();
    return *FRepCustom;
}

void TdmComp::CarregaModelo(std::uint8_t aTipo) {
    CarregaModelo(gRecibo().Modelo(aTipo));
}

// Each load begins with a new report, so nothing from the previous template or its prepared pages
// remains. The currency rule is set on it before the template is read from the document table.
void TdmComp::CarregaModelo(const QString &aUID) {
    FRepCustom = std::make_unique<Report>();
    RegraMoeda(*FRepCustom);
    FDados.LoadReportFromDoc(*FRepCustom, aUID);
}

// Prepares whatever template repCustom holds, so CarregaModelo has to run first. False means the
// transaction was not found and there are no fresh pages to export.
bool TdmComp::PreparaPDF(const QString &aID) {
    if (!Localiza(aID)) return false;
    LoadCustomPrepare(repCustom());
    return true;
}

// The terminal's own choice wins, and the delivered sheet counts only if the document table really
// has it. An empty result means there is no template at all, which GeraPDF turns into a message.
QString TdmComp::ModeloPdf(std::uint8_t aTipo) {
    if (gRecibo().DocOk(aTipo)) return gRecibo().Modelo(aTipo);
    // A terminal that chose no template for the type yet saves on the delivered A4 sheet.
    const QString entregue = ModeloEntregueFolha(aTipo);
    return !entregue.isEmpty() && FDados.FindDoc(entregue) ? entregue : QString();
}

// Returns the path of the saved file, or an empty string when the transaction or template is
// missing, the fiscal hook is unset or no file name was chosen. Only an order uses the order
// template; every other type falls back to the sale template, while the file prefix still follows
// tipoRel.
QString TdmComp::GeraPDF(const QString &aID, std::uint8_t tipoRel) {
    if (!Localiza(aID)) return {};
    const std::uint8_t tipoModelo = tipoRel == TipoDocPedido ? TipoDocPedido : TipoDocVenda;
    const QString modelo = ModeloPdf(tipoModelo);
    if (modelo.isEmpty()) {
        MsgInfo(QStringLiteral("Não há modelo de impressão de \"%1\" para gerar o PDF. Escolha um modelo nas "
                               "opções de impressão.")
                    .arg(DescricaoTipoDoc(tipoModelo)));
        return {};
    }
    const QString id = tTran.field(QStringLiteral("ID")).asString();
    const std::uint8_t tipoNFE = std::uint8_t(tTran.field(QStringLiteral("TipoNFE")).asInt());
    // A transaction with a fiscal type leaves by this branch and never reaches the receipt
    // template, unless an order was asked for. The hook writes the file, and the folder is not
    // opened afterwards.
    if (tipoNFE != 0 && tipoRel != TipoDocPedido) {
        if (!SalvaNF()) {
            MsgInfo(QStringLiteral("O PDF de documentos fiscais ainda não está disponível neste programa."));
            return {};
        }
        const QString chave = tTran.field(QStringLiteral("ChaveNFE")).asString().trimmed();
        const QString arquivo = TSalvaPdf::Escolhe(prefixoFiscal(tipoNFE) + (chave.isEmpty() ? id : chave) +
                                                   QStringLiteral(".pdf"));
        if (arquivo.isEmpty()) return {};
        SalvaNF()(tTran.field(QStringLiteral("UID")).asString(), arquivo);
        TSalvaPdf::Avisa(arquivo);
        return arquivo;
    }
    LogDebug(QStringLiteral("tDMComp.SalvaPDF - aTran: ") + aID);
    // The order matters: the template is loaded into a new report, PreparaPDF fills that report's
    // pages, and only then can the export below read them. The file name is asked for last, so no
    // one is asked about a document that cannot be prepared.
    CarregaModelo(modelo);
    PreparaDados();
    if (!PreparaPDF(aID)) return {};
    const QString prefixo = prefixoPdf(tipoRel);
    const QString arquivo = TSalvaPdf::Escolhe(prefixo + id + QStringLiteral(".pdf"));
    if (arquivo.isEmpty()) return {};
    qz::report::PdfExport::write(repCustom().prepared(), arquivo, tituloPdf(tipoRel, id));
    TSalvaPdf::Avisa(arquivo);
    MostraArquivo()(arquivo);
    return arquivo;
}

// Puts the body on one line by ending each line with a backslash and the letter n, two plain
// characters. Two lines "a" and "b" become a\nb\n, with or without a final line break in the
// input, since the empty piece after it is dropped. An empty body stays empty.
QString TdmComp::CorpoEmLinha(const QString &aBody) {
    QString texto = aBody;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(u'\n');
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    QString r;
    for (const QString &l : linhas)
        r += l + QStringLiteral("\\n");
    return r;
}

// Shared by both e-mail methods; an empty aArquivo posts the message without an attachment. Any
// failure leaves as an exception, so a normal return means the mail service accepted the request.
void TdmComp::PostaEmail(const QString &aRotina, const QList<QPair<QString, QString>> &aCampos,
                         const QString &aArquivo) {
    qz::net::MultipartStream form;
    QString log = aRotina + QStringLiteral(" - Parametros: \r\n");
    for (const auto &[nome, valor] : aCampos) {
        form.addFormField(nome, valor);
        log += nome + u'=' + valor + QStringLiteral("\r\n");
    }
    if (!aArquivo.isEmpty()) {
        QFile f(aArquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(
                QStringLiteral("Não foi possível ler o anexo %1").arg(aArquivo).toStdString());
        // The whole file is copied into the form here, so the caller may delete it as soon as this
        // method returns.
        form.addFile(QStringLiteral("file"), QFileInfo(aArquivo).fileName(), "application/pdf", f.readAll());
    }
    LogDebug(log);
    try {
        const QString url = TqelUrls::Instance().Url(QStringLiteral("mailer"), {}, true, true, true);
        const QString erro = TFrmSendEmail::Enviar(QUrl(url), form);
        // Enviar reports failure as text and success as an empty string. Turning the text into an
        // exception sends it through the same catch as any other error, which logs it and passes
        // it on to the caller.
        if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());
        LogDebug(aRotina + QStringLiteral(" - OK!"));
    } catch (const std::exception &e) {
        LogDebug(aRotina + QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

// False means nothing was sent because the transaction was not found or its type has no template
// chosen; unlike ModeloPdf, there is no fallback to the delivered sheet. File and mail errors are
// raised instead.
bool TdmComp::EnviarEmail(const QString &aUID, const QString &aFromName, const QString &aFromEmail,
                          const QString &aToName, const QString &aToEmail, const QString &aAssunto,
                          const QString &aBody) {
    if (!Localiza(aUID)) return false;
    if (!gRecibo().DocOk(TipoDocTran())) return false;
    PreparaDados();
    // The transaction's own document type: an order mails with the order template.
    CarregaModelo(TipoDocTran());
    if (!PreparaPDF(aUID)) return false;
    const QString arquivo =
        QDir(pastaCriada(QStringLiteral("Email")))
            .filePath(prefixoAnexo() + tTran.field(QStringLiteral("ID")).asString() + QStringLiteral(".pdf"));
    // Declared before the export, so a PDF left half written by an exception is removed as well as
    // one that was sent.
    const ApagaNoFim apaga(arquivo);
    qz::report::PdfExport::write(repCustom().prepared(), arquivo,
                                 tituloPdf(TipoDocTran(), tTran.field(QStringLiteral("ID")).asString()));
    PostaEmail(QStringLiteral("TdmComp.EnviarEmail"),
               {{QStringLiteral("from_name"), aFromName},
                {QStringLiteral("from_email"), aFromEmail},
                {QStringLiteral("to[][email]"), aToEmail},
                {QStringLiteral("to[][name]"), aToName},
                {QStringLiteral("subject"), aAssunto},
                {QStringLiteral("body"), CorpoEmLinha(aBody)},
                {QStringLiteral("tags"), QStringLiteral("orcamento")}},
               arquivo);
    return true;
}

void TdmComp::EnviarEmail_Generico(const QString &aFromName, const QString &aFromEmail,
                                   const QString &aToName, const QString &aToEmail, const QString &aAssunto,
                                   const QString &aBody) {
    PostaEmail(QStringLiteral("TdmComp.EnviarEmail"),
               {{QStringLiteral("from_name"), aFromName},
                {QStringLiteral("from_email"), aFromEmail},
                {QStringLiteral("to[][email]"), aToEmail},
                {QStringLiteral("to[][name]"), aToName},
                {QStringLiteral("subject"), aAssunto},
                {QStringLiteral("body"), CorpoEmLinha(aBody)},
                {QStringLiteral("tags"), QStringLiteral("Tiluzaamento")}},
               QString());
}
