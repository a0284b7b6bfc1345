#pragma once
// The result codes of the store server and the exception that carries one. Callers decide by CodigoErro,
// never by the text.
#include <stdexcept>

#include <QString>

// A sale that sells a quote already sold, and one whose quote no longer exists.
constexpr int ceOrcamentoVendido = 72;
constexpr int ceOrcamentoNaoEncontrado = 73;

// The text of a result code; the empty text for a code without one (0 is success).
QString MensagemErro(int CE);

class EErroVeltrin : public std::runtime_error {
public:
    // Message: "Erro Qel (" + code + "): " + MensagemErro(code).
    explicit EErroVeltrin(int CE);
    int CodigoErro() const { return FCodigoErro; }
    QString Mensagem() const;

private:
    int FCodigoErro;
};
