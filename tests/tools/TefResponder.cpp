// Plays the TEF client for the tests: watches the request folder, answers each CRT, ADM or CNC with the next
// response of a script and records every request it takes (CNF and CNC included) in a log.
//
// qz_tef_responder REQ RESP SCRIPT LOG [DELAY_MS] [CHUNKS]
// SCRIPT holds responses separated by lines "###"; "{ID}" becomes the request's 001-000. With CHUNKS 2 the
// response is written in two parts DELAY_MS apart, as a slow client would.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <cstdio>

namespace {

QByteArray le(const QString &aCaminho) {
    QFile f(aCaminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray campo(const QByteArray &aTexto, const QByteArray &aChave) {
    for (const QByteArray &l : aTexto.split('\n'))
        if (l.startsWith(aChave + " =")) return l.mid(aChave.size() + 3).trimmed();
    return {};
}

void anota(const QString &aLog, const QByteArray &aLinha) {
    QFile f(aLog);
    if (f.open(QIODevice::Append)) f.write(aLinha + '\n');
}

void escreve(const QString &aCaminho, const QByteArray &aDados, int aPartes, int aAtraso) {
    QFile f(aCaminho);
    if (!f.open(QIODevice::WriteOnly)) return;
    if (aPartes < 2) {
        f.write(aDados);
        return;
    }
    const qsizetype meio = aDados.size() / 2;
    f.write(aDados.left(meio));
    f.flush();
    QThread::msleep(aAtraso);
    f.write(aDados.mid(meio));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5) {
        std::fprintf(stderr, "uso: qz_tef_responder REQ RESP SCRIPT LOG [ATRASO_MS] [PARTES]\n");
        return 2;
    }
    const QDir req(a[1]), resp(a[2]);
    const QString log = a[4];
    const int atraso = a.size() > 5 ? a[5].toInt() : 100;
    const int partes = a.size() > 6 ? a[6].toInt() : 1;
    QList<QByteArray> respostas;
    QByteArray atual;
    for (const QByteArray &l : le(a[3]).split('\n')) {
        if (l.trimmed() == "###") {
            respostas << atual;
            atual.clear();
        } else {
            atual += l + '\n';
        }
    }
    respostas << atual;
    respostas.removeIf([](const QByteArray &r) { return r.trimmed().isEmpty(); });
    const QString arqReq = req.filePath(QStringLiteral("intpos.001"));
    for (;;) {
        QThread::msleep(20);
        if (!QFile::exists(arqReq)) continue;
        const QByteArray pedido = le(arqReq);
        if (!pedido.endsWith("999-999 = 0\r\n")) continue;
        QFile::remove(arqReq);
        const QByteArray tipo = campo(pedido, "000-000"), id = campo(pedido, "001-000");
        anota(log, tipo + ' ' + id + ' ' + campo(pedido, "010-000") + ' ' + campo(pedido, "027-000"));
        if (tipo == "CNF" || respostas.isEmpty()) continue;
        QByteArray r = respostas.takeFirst().trimmed();
        r.replace("{ID}", id);
        r.replace("\r\n", "\n");
        r.replace("\n", "\r\n");
        r += "\r\n";
        escreve(resp.filePath(QStringLiteral("intPos.sts")), "1\r\n", 1, 0);
        QThread::msleep(atraso);
        escreve(resp.filePath(QStringLiteral("intPos.001")), r, partes, atraso);
    }
}
