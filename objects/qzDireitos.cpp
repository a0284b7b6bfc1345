/*
 * Decides whether a user holds a numbered right. The value is looked up by the right's number, in
 * a text or in a string list, and both ways end in Decide, so they grant by the same rule.
 */
#include "objects/qzDireitos.h"

#include "objects/CatalogoDireitos.h"
#include "objects/qzUsuario.h"

namespace {

bool Decide(const QString &valor, int direito) {
    if (valor == QLatin1String("S") || valor == QLatin1String("T")) return true;
    // A line with nothing after the equals sign counts like a missing one and takes the default.
    if (valor.isEmpty()) return DireitoPadrao(direito);
    return false;
}

} // namespace

QString ValorLinhaTexto(const QString &Texto, const QString &Nome) {
    // The equals sign belongs to the prefix so that right 1 does not match the line of right 12.
    const QString prefixo = Nome + u'=';
    qsizetype inicio = 0;
    while (inicio <= Texto.size()) {
        qsizetype fim = inicio;
        while (fim < Texto.size() && Texto.at(fim) != u'\r' && Texto.at(fim) != u'\n')
            ++fim;
        if (QStringView(Texto).mid(inicio, fim - inicio).startsWith(prefixo))
            return Texto.mid(inicio + prefixo.size(), fim - inicio - prefixo.size());
        // Between CR and LF this yields an empty line, which cannot match the prefix.
        inicio = fim + 1;
    }
    return {};
}

bool TemDireito(const QString &Direitos, int Direito) {
    return Decide(ValorLinhaTexto(Direitos, QString::number(Direito)), Direito);
}

bool TemDireitoSL(const qz::StringList &Lista, int Direito) {
    return Decide(Lista.value(QString::number(Direito)), Direito);
}

bool PermitidoUsuario(const TqzUsuario &Usuario, int Direito) {
    return Usuario.Admin() || TemDireito(Usuario.Direitos(), Direito);
}
