#pragma once
// What each slot of another screen or module stands for, in the user's words: an empty slot that a user
// reaches tells what is missing ("A pesquisa de clientes ainda não está disponível neste programa."), never
// the name a programmer gave it.
#include <QString>
#include <QStringList>

// The feature behind the slot named aGancho ("TFrmEditContato.Pesquisa" → "A pesquisa de clientes"); a
// general wording for a name the table does not hold.
QString LegendaGancho(const QString &aGancho);
// "<the feature> ainda não está disponível neste programa."
QString MensagemIndisponivel(const QString &aGancho);
// Every slot name the table holds.
QStringList GanchosComLegenda();
