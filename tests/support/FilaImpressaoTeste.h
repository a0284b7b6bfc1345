#pragma once
// A print queue of the test's own on the private print server that scripts/test.sh starts (its socket in
// QZ_TEST_CUPS): created with a capture device in a temporary folder, so that every job it receives is a file
// the test reads back (raw bytes, or the PDF of a graphic print), and removed at the end. Tests running side
// by side each have their own queue. Without QZ_TEST_CUPS the caller skips with motivo().
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

namespace qz::test {

class FilaImpressaoTeste {
public:
    FilaImpressaoTeste();
    ~FilaImpressaoTeste();
    FilaImpressaoTeste(const FilaImpressaoTeste &) = delete;
    FilaImpressaoTeste &operator=(const FilaImpressaoTeste &) = delete;

    // False when no private print server is there or the queue could not be made; motivo() says why.
    bool pronta() const { return m_pronta; }
    const QString &motivo() const { return m_motivo; }
    const QString &nome() const { return m_nome; }

    // The jobs received so far, oldest first.
    QList<QByteArray> trabalhos() const;
    // Waits until the queue has received at least n jobs (a bound, not a pause); false when it has not.
    bool esperaTrabalhos(int n, int timeoutMs = 20000) const;

    // The queue held by the print server as its administrator would: stopped with a reason (jobs wait),
    // started again, refusing new jobs, taking them again. False when the command failed.
    bool para(const QString &motivo);
    bool retoma();
    bool rejeita();
    bool aceita();

    // Makes this queue the default for lp and the printer list of this process (LPDEST), until the end.
    void tornaPadrao();

private:
    QTemporaryDir m_pasta;
    QString m_nome;
    QString m_motivo;
    bool m_pronta = false;
    bool m_padrao = false;
};

} // namespace qz::test

// Skips the test, saying why, when the queue is not there.
#define QZ_FILA_OU_PULA(fila)                                                                                \
    if (!(fila).pronta()) {                                                                                  \
        GTEST_SKIP() << (fila).motivo().toStdString();                                                       \
    }                                                                                                        \
    static_assert(true)
