// The receipt module's PDF export and e-mail: the sale or order rendered with the terminal's template to a
// PDF beside the program, or posted with the message to the mail service.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "objects/PastaPrograma.h"
#include "objects/qzLang.h"
#include "platform/net/MultipartStream.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmSendEmail.h"
#include "shell/Dados.h"

using qz::report::Report;

namespace {

constexpr std::uint8_t TipoDocVenda = 0;
constexpr std::uint8_t TipoDocPedido = 6;

QString prefixoPdf(std::uint8_t tipoRel) {
    const TqzLang &l = TqzLang::Get();
    if (tipoRel == TipoDocVenda)
        return l.LinguaEN()   ? QStringLiteral("Sale_")
               : l.LinguaES() ? QStringLiteral("Venta_")
                              : QStringLiteral("Venda_");
    if (tipoRel == TipoDocPedido) return l.LinguaEN() ? QStringLiteral("Order_") : QStringLiteral("Pedido_");
    return {};
}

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
    ApagaNoFim(const ApagaNoFim &) = delete;
    ApagaNoFim &operator=(const ApagaNoFim &) = delete;

private:
    QString m_arquivo;
};

} // namespace

std::function<void(const QString &)> &TdmComp::MostraArquivo() {
    static std::function<void(const QString &)> gancho = [](const QString &arquivo) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absolutePath()));
    };
    return gancho;
}

std::function<void(const QString &, const QString &)> &TdmComp::SalvaNF() {
    static std::function<void(const QString &, const QString &)> gancho;
    return gancho;
}

Report &TdmComp::repCustom() {
    if (!FRepCustom) FRepCustom = std::make_unique<Report>();
    return *FRepCustom;
}

void TdmComp::CarregaModelo(std::uint8_t aTipo) {
    FRepCustom = std::make_unique<Report>();
    RegraMoeda(*FRepCustom);
    FDados.LoadReportFromDoc(*FRepCustom, gRecibo().Modelo(aTipo));
}

bool TdmComp::PreparaPDF(const QString &aID) {
    if (!Localiza(aID)) return false;
    LoadCustomPrepare(repCustom());
    return true;
}

QString TdmComp::GeraPDF(const QString &aID, std::uint8_t tipoRel) {
    if (!Localiza(aID)) return {};
    if (!gRecibo().DocOk(TipoDocTran())) return {};
    const QString pasta = pastaCriada(QStringLiteral("PDF"));
    const QString id = tTran.field(QStringLiteral("ID")).asString();
    const std::uint8_t tipoNFE = std::uint8_t(tTran.field(QStringLiteral("TipoNFE")).asInt());
    if (tipoNFE != 0 && tipoRel != TipoDocPedido) {
        const QString chave = tTran.field(QStringLiteral("ChaveNFE")).asString().trimmed();
        const QString arquivo = QDir(pasta).filePath(prefixoFiscal(tipoNFE) + (chave.isEmpty() ? id : chave) +
                                                     QStringLiteral(".pdf"));
        if (!SalvaNF()) {
            MsgInfo(QStringLiteral("O PDF de documentos fiscais ainda não está disponível neste programa."));
            return {};
        }
        SalvaNF()(tTran.field(QStringLiteral("UID")).asString(), arquivo);
        return arquivo;
    }
    LogDebug(QStringLiteral("tDMComp.SalvaPDF - aTran: ") + aID);
    CarregaModelo(tipoRel == TipoDocPedido ? TipoDocPedido : TipoDocVenda);
    PreparaDados();
    if (!PreparaPDF(aID)) return {};
    const QString arquivo = QDir(pasta).filePath(prefixoPdf(tipoRel) + id + QStringLiteral(".pdf"));
    qz::report::PdfExport::write(repCustom().prepared(), arquivo);
    MostraArquivo()(arquivo);
    return arquivo;
}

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
        form.addFile(QStringLiteral("file"), QFileInfo(aArquivo).fileName(), "application/pdf", f.readAll());
    }
    LogDebug(log);
    try {
        const QString url = TqelUrls::Instance().Url(QStringLiteral("mailer"), {}, true, true, true);
        const QString erro = TFrmSendEmail::Enviar(QUrl(url), form);
        if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());
        LogDebug(aRotina + QStringLiteral(" - OK!"));
    } catch (const std::exception &e) {
        LogDebug(aRotina + QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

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
    const ApagaNoFim apaga(arquivo);
    qz::report::PdfExport::write(repCustom().prepared(), arquivo);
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
