#include "printing/ImpressoraTexto.h"

#include <QFile>
#include <QFileInfo>

#include "base/qzDebugLog.h"
#include "objects/qzLocalIni.h"
#include "platform/core/CodePage.h"
#include "platform/device/DeviceError.h"
#include "platform/device/RawPrintJob.h"
#include "platform/device/SerialLine.h"
#include "printing/PerfilImpressora.h"
#include "printing/qzaConfigRecibo.h"

namespace {

constexpr int PortaSerialMaxima = 8;
const QByteArray FimDeLinha("\r\n");

QString bytesComoTexto(const QByteArray &aBytes) {
    QStringList s;
    for (char c : aBytes)
        s.append(u'#' + QString::number(std::uint8_t(c)));
    return s.join(u',');
}

} // namespace

void ImprimeRaw(const QString &aImpressora, const QByteArray &aDados, const QString &aDataType) {
    LogDebug(QStringLiteral("ImprimeRaw - Impressora: %1 - DataType: %2 - Bytes: %3")
                 .arg(aImpressora, aDataType)
                 .arg(aDados.size()));
    qz::device::printRaw(aImpressora, aDados, QStringLiteral("QEL"));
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
        qz::device::printRaw(aImpressora, f, QFileInfo(aArquivo).fileName());
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("PrintFile - Falhou: ") + QString::fromUtf8(e.what()));
        throw;
    }
}

void AbreGaveta(TqzConfigRecibo &aRecibo) {
    const QByteArray bytes = aRecibo.StrAbreGaveta();
    LogDebug(QStringLiteral("TdmComp.AbreGaveta ") + bytesComoTexto(bytes));
    if (bytes.isEmpty()) return;
    ImprimeRaw(aRecibo.value(QStringLiteral("imp_gaveta")), bytes, QStringLiteral("TEXT"));
}

QString DispositivoPortaSerial(int aPorta) {
    if (aPorta < 1 || aPorta > PortaSerialMaxima)
        throw qz::device::DeviceError(QStringLiteral("A porta serial %1 não existe: use uma porta de 1 a %2.")
                                          .arg(aPorta)
                                          .arg(PortaSerialMaxima)
                                          .toStdString());
    const QString chave = QStringLiteral("COM%1").arg(aPorta);
    const QString disp = IniLocal().value(chave).trimmed();
    if (disp.isEmpty())
        throw qz::device::DeviceError(
            QStringLiteral("A porta serial COM%1 não está associada a um dispositivo: "
                           "informe-o na configuração local \"%2\" (por exemplo "
                           "/dev/ttyUSB0).")
                .arg(aPorta)
                .arg(chave)
                .toStdString());
    return disp;
}

void ImprimeSerial(const TqzConfigRecibo &aRecibo, const QString &aImpressora,
                   const std::function<QString()> &aExporta) {
    LogDebug(QStringLiteral("TdmComp.ImprimeSerial"));
    const int porta = aRecibo.PortaSerial();
    if (porta == 0) return;
    TPerfilImpressora perfil;
    perfil.CarregaPerfilImpressora(aImpressora);
    const QString arquivo = aExporta();
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                                     .arg(arquivo, f.errorString())
                                     .toStdString());
    QString texto = qz::TextFile::decode(f.readAll());
    f.close();
    texto.remove(QChar(12));
    QStringList linhas = texto.split(u'\n');
    for (QString &l : linhas)
        if (l.endsWith(u'\r')) l.chop(1);
    // A text that ends with a line break has no line after it.
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

    qz::device::SerialLine linha(DispositivoPortaSerial(porta));
    linha.send(perfil.Codigos(QStringLiteral("SetCodePage")) + char(8));
    for (const QString &l : linhas)
        linha.send(qz::Win1252::encode(l) + FimDeLinha);
    for (int i = 0; i < aRecibo.SaltoFimRecibo(); ++i)
        linha.send(FimDeLinha);
    if (aRecibo.CortarPapel()) linha.send(perfil.Codigos(QStringLiteral("AcionarCortePapel")));
}
