#include "LinkFixture.h"

#include "objects/ObjectReader.h"
#include "platform/core/ByteStream.h"
#include "platform/ui/PumpingWait.h"

namespace qz::test {

bool espera(const std::function<bool()> &cond, int timeoutMs) {
    return ui::waitPumping(cond, timeoutMs, 10);
}

Terminal::Terminal(quint16 porta) {
    proxy.SetServerName(QStringLiteral("127.0.0.1"));
    proxy.SetPorta(porta);
    // A password check is slow by design, and slower still under a sanitizer on a loaded machine.
    proxy.SetTimeout(60000);
    proxy.SetTimeoutConexao(3000);
    cliente.SetServidor(&proxy);
    cliente.AoDespacharMC = [this](TMensagemMC &m) {
        EventoRecebido e{m.Msg, {}};
        // The message keeps its stream, so the bytes are copied; a null stream leaves them empty.
        if (const auto *s = std::get_if<std::unique_ptr<MemoryStream>>(&m.Dado); s && *s)
            e.dados = (*s)->data();
        if (const auto *b = std::get_if<QByteArray>(&m.Dado)) e.dados = *b;
        todos.push_back(e);
    };
}

Terminal::~Terminal() {
    cliente.AoDespacharMC = nullptr;
}

void Terminal::entra(const QString &usuario, const QString &senha) {
    cliente.Username = usuario;
    cliente.Senha = senha;
    cliente.SetAtivo(true);
}

std::vector<EventoRecebido> Terminal::eventos(int msg) const {
    std::vector<EventoRecebido> out;
    for (const auto &e : todos)
        if (e.msg == msg) out.push_back(e);
    return out;
}

QStringList nomesPropriedades(const QByteArray &propriedades) {
    MemoryStream s(propriedades);
    ObjectReader r(s);
    QStringList nomes;
    r.readListBegin();
    while (!s.atEnd() && !r.endOfList()) {
        nomes << r.readString();
        // Steps over the value, so the next read meets a name again.
        r.skipValue();
    }
    return nomes;
}

EventoObjLido leEventoObj(const QByteArray &dados) {
    MemoryStream s(dados);
    ObjectReader r(s);
    EventoObjLido e;
    e.tipo = r.readInteger();
    e.chave = r.readString();
    // The property list starts right after the key.
    e.propriedades = nomesPropriedades(dados.mid(int(s.position())));
    return e;
}

} // namespace qz::test
