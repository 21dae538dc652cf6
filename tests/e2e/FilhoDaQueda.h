#pragma once

// The crash harnesses' child runs: the test executable started again on a folder of its
// own, killed with SIGKILL once it writes the point it stopped at.

#include "Ambiente.h"
#include "TesteDia.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <string>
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

struct TRodadaDaQueda;

// The harness of a window beside the sale day: a child plays the window on copies of a
// till whose movement is open and is killed at a point; a second child starts the till
// again on the same files and finishes; the parent then checks the folder.
class TesteJanelaDaQueda : public TesteQueda {
protected:
    // The till of the window's start: Prepara runs on the fresh till, the movement is
    // opened as the day opens it (unless Liga is false: a window with no sale screen),
    // then the databases and the program folder's files Arquivos (those that exist) are
    // copied aside.
    void GuardaJanela(const QString& Nome, const std::function<void()>& Prepara, const QStringList& Arquivos,
                      bool Liga = true);
    // Kills a run at Ponto (Roda(Pasta, Alvo, Retomada) runs the child), starts the till
    // again to finish it, and has Confere check the folder with its local and back-office
    // databases open. A point past the end of the run is a whole run, about Total points.
    void PontoDaJanela(const QString& Nome, int Ponto, unsigned Semente, int Total,
                       const std::function<TRodadaDaQueda(const QString&, int, bool)>& Roda,
                       const std::function<void(const QString&, QSqlDatabase, QSqlDatabase)>& Confere);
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

// The trace of a point of the running case: its seed and point, and the command line that
// replays that point alone (the case's first instance, PDV_QUEDA_SEMENTE and
// PDV_QUEDA_PONTO set, this executable with its filter).
std::string RepeticaoDaQueda(unsigned Semente, int Ponto);

// Kills a run of Roda (Alvo: the point, 0 to the end; Retomada: a till started again) at
// Ponto and, when it was killed there, runs it again to finish. A point past the end of
// the run is a whole run, whose count must be about Total (when given; Constante names
// what to update). False, after the failure, when a run ended otherwise; Morto gets the
// killed run's point line.
bool MataERetomaNaQueda(int Ponto, int Total, const char* Constante,
                        const std::function<TRodadaDaQueda(int Alvo, bool Retomada)>& Roda, QString& Morto);

// The rows of Sql on Db with Valores bound, each its columns joined by "|": NULL as
// "<null>", decimals (money, quantities) with two places. A failed statement fails the test.
QStringList LinhasDaQueda(QSqlDatabase Db, const QString& Sql, const QVariantList& Valores = {});

// The day's printer of a child: the virtual printer Virtual on the data module's component,
// or the plain-printer emulator on "FILE:cupom.txt" (its state writes counted as points).
void LigaImpressoraDaQueda(TVirtualDoDia& Virtual, bool Emulador);

// A window's steps played in order on Dia, each under its name and step number; on a
// resumed run (Retomada) a step the restarted till shows done is skipped. Stops at the
// first failure; a step that leaves no effect fails.
void JogaPassosDaQueda(TDia& Dia, const QList<TPasso>& Passos, bool Retomada);

// Copies the files and folders below De into Para (created).
void CopiaPastaDaQueda(const QString& De, const QString& Para);

// The child's till on the folder Pasta of its parent (databases local.fdb and
// balcao.fdb, program folder "programa", drive root "C"), the clock at Agora, the day's
// virtual printer (with Emulador the plain-printer emulator printing to cupom.txt, its
// state writes counted), the harness's points counted to PDV_QUEDA_ALVO into the file
// Pontos: Joga plays on it; "TOTAL n" is written to Pontos at the end.
void JogaNoFilhoDaQueda(const QString& Pasta, const QString& Pontos, const QDateTime& Agora,
                        const std::function<void(TDia&)>& Joga, bool Emulador = false);
