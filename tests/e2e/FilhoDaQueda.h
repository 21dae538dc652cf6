#pragma once

// The crash harnesses' child runs: the test executable started again on a folder of its
// own, killed with SIGKILL once it writes the point it stopped at.

#include "Ambiente.h"
#include "TesteDia.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// A crash case's fixture: the till's starting point copied aside in Origem (set before
// anything can fail), removed at the end.
class TesteQueda : public TesteDia {
protected:
    void TearDown() override
    {
        if (!Origem.isEmpty())
            TesteAmbiente::Apaga(Origem);
        TesteDia::TearDown();
    }
    QString Origem;
};

struct TRodadaDaQueda {
    int Saida = 0;   // the exit code; -1 killed at its point, -2 not started, -3 stopped after 120 s
    QString Ponto;   // the last line of the point file: "PONTO n PASSO s ORIGEM o", or "TOTAL n"
    int Passo = -1;  // the step of a point
    QString Saidas;  // what the child printed
};

// Runs this executable with the gtest Filtro in Pasta (its TMPDIR and Firebird lock
// folder below it) and the variables Ambiente, watching the point file Pontos: a child
// that writes "PONTO ..." there is killed at once.
TRodadaDaQueda RodaFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QString& Filtro,
                                const QList<std::pair<QString, QString>>& Ambiente);

// The points of the running case of a harness, drawn from the seed PDV_QUEDA_SEMENTE
// (SementePadrao when unset) plus Desvio and the case's index (each case its own draws): PDV_QUEDA_PONTOS points
// (default 1) over 1..Total, or the one PDV_QUEDA_PONTO in case 0 only. Prepara runs
// first (no point runs when it fails), then Ponto(point, seed, Total) for each point,
// Total 0 for the replayed one; a line counts the points and names those that failed.
void JogaPontosDaQueda(unsigned SementePadrao, unsigned Desvio, int Total, const std::function<void()>& Prepara,
                       const std::function<void(int, unsigned, int)>& Ponto);

// Copies the files and folders below De into Para (created).
void CopiaPastaDaQueda(const QString& De, const QString& Para);

// The child's till on the folder Pasta of its parent (databases local.fdb and
// balcao.fdb, program folder "programa", drive root "C"), the clock at Agora, the day's
// virtual printer, the harness's points counted to PDV_QUEDA_ALVO into the file Pontos:
// Joga plays on it; "TOTAL n" is written to Pontos at the end.
void JogaNoFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QDateTime& Agora,
                        const std::function<void(TDia&)>& Joga);
