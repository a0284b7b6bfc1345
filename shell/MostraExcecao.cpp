/*
 * Sorts failures by their dynamic type and turns them into what the log and the user get to read.
 * MostraExcecao logs first and then shows the shortened text, while SemConexao and
 * MsgVendaSemConexao serve callers that handle a lost connection themselves.
 */
#include "shell/MostraExcecao.h"

#include <QWidget>

#include "base/qzDebugLog.h"
#include "objects/ErroVeltrin.h"
#include "objects/RequestIds.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageBoxes.h"

void MostraExcecao(QWidget *Dono, const QString &Contexto, const std::exception &e) {
    LogException(Dono, Contexto, e);
    // The detail of an unreachable database goes to the debug log alone; the message box below is
    // built without it.
    if (const auto *u = dynamic_cast<const qz::db::Unavailable *>(&e))
        WriteDebugLog(Contexto + QStringLiteral(": ") + u->detail(), true);
    qz::widgets::MessageRequest r;
    r.kind = qz::widgets::MessageRequest::Kind::Information;
    r.caption = QStringLiteral("Atenção");
    r.text = TextoParaUsuario(e);
    r.owner = Dono;
    qz::widgets::showMessage(r);
}

TSemConexao SemConexao(const std::exception &e) {
    if (dynamic_cast<const qz::db::Unavailable *>(&e)) return TSemConexao::Banco;
    if (const auto *v = dynamic_cast<const EErroVeltrin *>(&e)) {
        // The server answers this code when its own database does not answer.
        if (v->CodigoErro() == qz::ResErroBD) return TSemConexao::Banco;
        if (v->CodigoErro() == qz::ResConexaoPerdida || v->CodigoErro() == qz::ResFalhaConexao)
            return TSemConexao::Servidor;
    }
    return TSemConexao::Nao;
}

// Any value other than Servidor, Nao included, gets the database wording.
QString MsgVendaSemConexao(TSemConexao aSem) {
    return aSem == TSemConexao::Servidor
               ? QStringLiteral(
                     "Sem conexão com o servidor da loja; a venda continua aberta. Tente de novo quando "
                     "ele voltar.")
               : QStringLiteral("Sem conexão com o banco de dados; a venda continua aberta. Tente de novo.");
}

QString TextoParaUsuario(const std::exception &e) {
    QString texto = QString::fromUtf8(e.what());
    if (!dynamic_cast<const qz::db::Error *>(&e)) return texto;
    // The layer ends its messages with the statement in brackets.
    const qsizetype abre = texto.indexOf(QLatin1String(" ["));
    // "Chave duplicada [INSERT ...]" becomes "Chave duplicada". The cut is made at the first " [",
    // and a text that begins with it stays whole, so the user does not get an empty message.
    if (abre > 0 && texto.endsWith(u']')) texto.truncate(abre);
    return texto;
}
