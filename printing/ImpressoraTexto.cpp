/*
 * Sends text, files and drawer pulses to printers by three routes: raw jobs through printRaw,
 * laid-out text through PrinterOutput, and bytes over a serial line. Both receipt routes load a
 * printer profile and take their bytes from PecasRecibo; the serial one sends the pieces in turn,
 * the raw one joins them into a single job. The drawer's bytes come from BytesGaveta and leave
 * through ImprimeRaw. Failures caught around the device calls are logged by registraFalha and then
 * thrown on.
 */
#include "printing/ImpressoraTexto.h"

#include <QFile>
#include <QFileInfo>

#include "base/qzDebugLog.h"
#include "objects/qzLocalIni.h"
#include "platform/core/CodePage.h"
#include "platform/device/DeviceError.h"
#include "platform/device/PrinterList.h"
#include "platform/device/RawPrintJob.h"
#include "platform/device/SerialLine.h"
#include "platform/report/print/PrinterOutput.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"

namespace {

constexpr int PortaSerialMaxima = 8;
const QByteArray FimDeLinha("\r\n");

// Makes control bytes readable in the log: the bytes 27 and 112 give "#27,#112". The cast to
// unsigned keeps bytes above 127 from showing as negative numbers.
QString bytesComoTexto(const QByteArray &aBytes) {
    QStringList s;
    for (char c : aBytes)
        s.append(u'#' + QString::number(std::uint8_t(c)));
    return s.join(u',');
}

// The system's own words stay in the debug log; the user reads the Portuguese message.
void registraFalha(const char *aRotina, const std::exception &e) {
    QString linha =
        QString::fromLatin1(aRotina) + QStringLiteral(" - Falhou: ") + QString::fromUtf8(e.what());
    // Only a DeviceError carries a detail text; for other exceptions the pointer is null and
    // what() stands alone.
    if (const auto *d = dynamic_cast<const qz::device::DeviceError *>(&e); d && !d->detail().isEmpty())
        linha += QStringLiteral(" (") + d->detail() + u')';
    LogDebug(linha);
}

} // namespace

void ImprimeRaw(const QString &aImpressora, const QByteArray &aDados, const QString &aDataType) {
    LogDebug(QStringLiteral("ImprimeRaw - Impressora: %1 - DataType: %2 - Bytes: %3")
                 .arg(aImpressora, aDataType)
                 .arg(aDados.size()));
    try {
        qz::device::printRaw(aImpressora, aDados, QStringLiteral("QEL"));
    } catch (const std::exception &e) {
        registraFalha("ImprimeRaw", e);
        // Rethrows the same exception object, so the caller still gets its type and detail after
        // the logging.
        throw;
    }
}

void PrintFile(const QString &aImpressora, const QString &aArquivo, const QString &aDataType) {
    LogDebug(QStringLiteral("PrintFile - sPrinter: %1 - sFileName: %2 - aDataType: %3")
                 .arg(aImpressora, aArquivo, aDataType));
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        LogDebug(QStringLiteral("PrintFile - Falhou: ") + f.errorString());
        throw qz::device::DeviceError(QStringLiteral("Não foi possível ler o arquivo a imprimir %1: %2")
                                          .arg(aArquivo, f.errorString())
                                          .toStdString());
    }
    try {
        // The open file itself is handed over, not its contents, so f must stay open until the
        // call returns.
        qz::device::printRaw(aImpressora, f, QFileInfo(aArquivo).fileName());
    } catch (const std::exception &e) {
        registraFalha("PrintFile", e);
        throw;
    }
}

void PrintTextFile(const QString &aImpressora, const QString &aArquivo, int aTamFonte) {
    LogDebug(QStringLiteral("PrintTextFile - Impressora: %1 - Arquivo: %2 - Fonte: %3")
                 .arg(aImpressora, aArquivo)
                 .arg(aTamFonte));
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        LogDebug(QStringLiteral("PrintTextFile - Falhou: ") + f.errorString());
        throw qz::device::DeviceError(
            (QStringLiteral("O arquivo para a impressão não pode ser encontrado.") + u' ' + aArquivo)
                .toStdString());
    }
    const QString texto = qz::TextFile::decode(f.readAll());
    f.close();
    QString impressora;
    const QString procura = aImpressora.trimmed();
    // A blank name must skip the search: every string contains the empty one, so the first printer
    // listed would be taken instead of the default. Otherwise the first match in list order wins:
    // "caixa" finds "Caixa 1" before "Caixa 2".
    if (!procura.isEmpty())
        for (const QString &nome : qz::device::printerNames())
            if (nome.contains(procura, Qt::CaseInsensitive)) {
                impressora = nome;
                break;
            }
    if (impressora.isEmpty()) impressora = qz::device::defaultPrinter();
    try {
        // The job bears the file's name without its folder.
        qz::report::PrinterOutput::printText(texto, impressora, aTamFonte > 0 ? aTamFonte : 10,
                                             QFileInfo(aArquivo).fileName());
    } catch (const std::exception &e) {
        registraFalha("PrintTextFile", e);
        // Any exception type leaves here as a DeviceError with the same message; its detail, if it
        // had one, is only in the log written just before.
        throw qz::device::DeviceError(e.what());
    }
}

QByteArray BytesGaveta(TqzConfigRecibo &aRecibo) {
    QString impressora = aRecibo.value(QStringLiteral("imp_gaveta"));
    if (impressora.trimmed().isEmpty()) impressora = qz::device::defaultPrinter();
    TPerfilImpressora perfil;
    // With neither a configured nor a default printer no profile is read, and the codes come from
    // perfil as constructed.
    if (!impressora.isEmpty()) perfil.LePerfil(impressora);
    const QByteArray pulso = perfil.Codigos(QStringLiteral("AbrirGaveta"));
    return pulso.isEmpty() ? aRecibo.StrAbreGaveta() : pulso;
}

void AbreGaveta(TqzConfigRecibo &aRecibo) {
    const QByteArray bytes = BytesGaveta(aRecibo);
    LogDebug(QStringLiteral("TdmComp.AbreGaveta ") + bytesComoTexto(bytes));
    // Stops before ImprimeRaw, so that no empty job is queued; the log line above is written even
    // then.
    if (bytes.isEmpty()) return;
    ImprimeRaw(aRecibo.value(QStringLiteral("imp_gaveta")), bytes, QStringLiteral("TEXT"));
}

QString DispositivoPortaSerial(int aPorta) {
    // The range is checked before the key is built, so only COM1 to COM8 are ever looked up in the
    // local settings.
    if (aPorta < 1 || aPorta > PortaSerialMaxima)
        throw qz::device::DeviceError(QStringLiteral("A porta serial %1 não existe: use uma porta de 1 a %2.")
                                          .arg(aPorta)
                                          .arg(PortaSerialMaxima)
                                          .toStdString());
    const QString chave = QStringLiteral("COM%1").arg(aPorta);
    // Trimmed, so a setting of blanks alone counts as missing and gets the message below instead
    // of a failed attempt to open it.
    const QString disp = IniLocal().value(chave).trimmed();
    if (disp.isEmpty())
        throw qz::device::DeviceError(
            QStringLiteral("A porta serial COM%1 não está associada a um dispositivo deste computador: "
                           "escolha-o em \"Configurar\", na página de impressão do comprovante (a "
                           "configuração local \"%2\").")
                .arg(aPorta)
                .arg(chave)
                .toStdString());
    return disp;
}

QList<QByteArray> PecasRecibo(const TPerfilImpressora &aPerfil, const TqzConfigRecibo &aRecibo,
                              const QString &aArquivo) {
    QFile f(aArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(aArquivo, f.errorString())
                                     .toStdString());
    QString texto = qz::TextFile::decode(f.readAll());
    f.close();
    // Form feeds go before the split, so one after the last line break does not count as a line of
    // its own.
    texto.remove(QChar(12));
    // Splitting at LF and then dropping one CR accepts both line endings: "A\r\nB\r\n" gives "A",
    // "B" and an empty end, which is removed below. A blank line before that end stays, and an
    // empty file gives no lines.
    QStringList linhas = texto.split(u'\n');
    for (QString &l : linhas)
        if (l.endsWith(u'\r')) l.chop(1);
    // A text that ends with a line break has no line after it.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

    QList<QByteArray> pecas;
    const QByteArray inicio = aPerfil.Codigos(QStringLiteral("Inicializar"));
    if (!inicio.isEmpty()) pecas.append(inicio);
    // Command and table number travel as one piece, because the number is the command's argument.
    // They precede the text, which would otherwise print in whatever table the printer had
    // selected.
    pecas.append(aPerfil.Codigos(QStringLiteral("SetCodePage")) +
                 aPerfil.Codigos(QStringLiteral("TabelaCaracteres")));
    // Both profiles select a table that holds the text's own code page.
    for (const QString &l : linhas)
        pecas.append(qz::Win1252::encode(l) + FimDeLinha);
    // These lines come before the cut, so the paper moves on past the last text first. A count of
    // 0 or less adds none.
    for (int i = 0; i < aRecibo.SaltoFimRecibo(); ++i)
        pecas.append(FimDeLinha);
    if (aRecibo.CortarPapel()) {
        const QByteArray corte = aPerfil.Codigos(QStringLiteral("AcionarCortePapel"));
        // A profile without a cut code leaves the paper uncut even with the option on.
        if (!corte.isEmpty()) pecas.append(corte);
    }
    return pecas;
}

void ImprimeSerial(const TqzConfigRecibo &aRecibo, const QString &aImpressora,
                   const std::function<QString()> &aExporta) {
    LogDebug(QStringLiteral("TdmComp.ImprimeSerial"));
    const int porta = aRecibo.PortaSerial();
    // Returns before the profile is loaded and before aExporta runs, so a terminal without a
    // serial printer does no export.
    if (porta == 0) return;
    TPerfilImpressora perfil;
    perfil.CarregaPerfilImpressora(aImpressora);
    // All pieces are built before the port is opened, so a failed export or an unreadable file
    // sends nothing to the printer. Such failures lie outside the try and are not logged here.
    const QList<QByteArray> pecas = PecasRecibo(perfil, aRecibo, aExporta());
    try {
        // The line lives only inside the try block, so its destructor runs after the last piece
        // and also when send throws, before the handler logs.
        qz::device::SerialLine linha(DispositivoPortaSerial(porta));
        for (const QByteArray &p : pecas)
            linha.send(p);
    } catch (const std::exception &e) {
        registraFalha("ImprimeSerial", e);
        throw;
    }
}

void ImprimeTextoRaw(const TqzConfigRecibo &aRecibo, const QString &aImpressora, const QString &aArquivo,
                     const QString &aDataType) {
    LogDebug(QStringLiteral("ImprimeTextoRaw - Impressora: %1 - DataType: %2").arg(aImpressora, aDataType));
    // Read only: a program folder the cashier cannot write must not stop the receipt.
    TPerfilImpressora perfil;
    perfil.LePerfil(aImpressora);
    try {
        // Joined into one job, so another job cannot come between the receipt's lines. PecasRecibo
        // runs inside the try here, so an unreadable file is logged as well.
        qz::device::printRaw(aImpressora, PecasRecibo(perfil, aRecibo, aArquivo).join(),
                             QFileInfo(aArquivo).fileName());
    } catch (const std::exception &e) {
        registraFalha("ImprimeTextoRaw", e);
        throw;
    }
}
