/*
 * Asks a serial scale for a weight and turns its framed answer into a Currency. Ativar must have
 * opened the line before LePeso is called; LePeso sends the request, gathers bytes until LeQuadro
 * accepts a frame or the time runs out, then stores the result and may raise the event. Weights
 * and failure codes share that one value, the codes being negative and the weights never so.
 */
#include "payments/BalancaSerial.h"

#include <QDeadlineTimer>

#include "objects/qzErros.h"
#include "printing/ModelosBalanca.h"

namespace {
constexpr char ENQ = 0x05;
constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr int TamanhoCorpo = 5;
// Garbage from a line at the wrong speed never grows the buffer past this.
constexpr int BufferMaximo = 256;
} // namespace

TBalancaSerial::TBalancaSerial() = default;
TBalancaSerial::~TBalancaSerial() = default;

bool TBalancaSerial::ModeloSuportado(int aModelo) {
    return aModelo == ModeloBalanca::Filizola || aModelo == ModeloBalanca::Toledo ||
           aModelo == ModeloBalanca::Toledo2090;
}

void TBalancaSerial::Ativar() {
    // A second call keeps the open line, so changed settings take effect only after Desativar.
    if (FLinha) return;
    if (!ModeloSuportado(Modelo)) {
        const QStringList &nomes = ModelosBalanca();
        const QString nome =
            Modelo >= 0 && Modelo < nomes.size() ? nomes.at(Modelo) : QString::number(Modelo);
        throw EVeltrin(
            QStringLiteral("A comunicação com a balança \"%1\" não está disponível neste programa. "
                           "Escolha Filizola, Toledo, Toledo2090 ou Elgin em \"Configurar Balança\".")
                .arg(nome));
    }
    // The pointer is set only once the line has been constructed; if that throws, Ativo() stays
    // false.
    FLinha = std::make_unique<qz::device::SerialLine>(Porta, Device);
}

void TBalancaSerial::Desativar() {
    FLinha.reset();
}

std::optional<qz::Currency> TBalancaSerial::LeQuadro(const QByteArray &aCorpo) {
    if (aCorpo.size() != TamanhoCorpo) return std::nullopt;
    // The three letter answers are tested before the digit loop, which would reject them as no
    // reading.
    if (aCorpo == QByteArray(TamanhoCorpo, 'I')) return qz::Currency::fromInt(PesoInstavel);
    if (aCorpo == QByteArray(TamanhoCorpo, 'N')) return qz::Currency::fromInt(PesoNegativo);
    if (aCorpo == QByteArray(TamanhoCorpo, 'S')) return qz::Currency::fromInt(Sobrepeso);
    std::int64_t milesimos = 0;
    for (const char c : aCorpo) {
        if (c < '0' || c > '9') return std::nullopt;
        milesimos = milesimos * 10 + (c - '0');
    }
    // Thousandths become raw Currency units: "01234" gives 1234, which stands for 1.234. This
    // needs a Scale that is a multiple of 1000.
    return qz::Currency::fromRaw(milesimos * (qz::Currency::Scale / 1000));
}

void TBalancaSerial::LePeso(int aTimeoutMs) {
    if (!FLinha) throw EVeltrin(QStringLiteral("A balança não está ativa."));
    FLinha->send(QByteArray(1, ENQ));
    QDeadlineTimer prazo(aTimeoutMs);
    QByteArray recebido;
    std::optional<qz::Currency> peso;
    while (!peso && !prazo.hasExpired()) {
        // The time may run out between the loop's test and this call, so the wait is held to at
        // least 1 ms.
        recebido += FLinha->read(int(qMax<qint64>(1, prazo.remainingTime())));
        // Each STX starts a frame again; what comes before it is no reading.
        const qsizetype inicio = recebido.lastIndexOf(STX);
        if (inicio < 0) {
            recebido.clear();
            continue;
        }
        const qsizetype fim = recebido.indexOf(ETX, inicio);
        if (fim < 0) {
            // A frame longer than any answer is garbage.
            recebido = recebido.size() - inicio > BufferMaximo ? QByteArray() : recebido.mid(inicio);
            continue;
        }
        peso = LeQuadro(recebido.mid(inicio + 1, fim - inicio - 1));
        // Drops the frame just examined; if it was no reading, the loop goes on with the bytes
        // after it.
        recebido = recebido.mid(fim + 1);
    }
    // Stored before the event, so a handler that calls UltimoPesoLido sees the same value it is
    // given.
    FUltimoPeso = peso.value_or(qz::Currency::fromInt(TempoEsgotado));
    if (MonitorarBalanca && OnLePeso) OnLePeso(FUltimoPeso);
}
