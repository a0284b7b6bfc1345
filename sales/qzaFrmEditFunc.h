#pragma once
// The salesperson of a transaction in a small clickable panel: a click (or the editor's F6) opens the search
// of the store's users; changing a salesperson already set needs PodeAlterar.
#include <functional>

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;

class TFrmEditFunc : public QWidget {
    Q_OBJECT
public:
    explicit TFrmEditFunc(QWidget *parent = nullptr);

    // Raises "Você não tem permissão para alterar essa informação" when a salesperson is set and may not be
    // changed; aMostraMsg shows the notice that one must be chosen.
    void Pesquisa(bool aMostraMsg);

    QString Username() const { return FUsername; }
    // The name from the program's user list; empty empties it.
    void SetUsername(const QString &Value);
    QString Nome() const { return FNome; }
    void SetNome(const QString &Value);
    bool PodeAlterar() const { return FPodeAlterar; }
    void SetPodeAlterar(bool v) { FPodeAlterar = v; }

    std::function<void()> OnChange;

    // The panel the editors embed.
    QFrame *panFunc;
    QLabel *Img;
    QLabel *lbNome;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Atualiza();

    QString FUsername;
    QString FNome;
    bool FPodeAlterar = true;
};
