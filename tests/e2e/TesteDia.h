#pragma once

#include "DiaTeste.h"

// A shop's till on freshly built databases (the schema scripts and starter data, as
// the program's first run builds them) with the shop's own data, the virtual printer
// programmed on a new state file, the clock at the day's morning.
class TesteDia : public TesteConsultas {
protected:
    bool ComCarga() const override { return true; }
    void SetUp() override;
    void TearDown() override;
    static QString Estado() { return PastaPrograma() + "zivoecf001.ini"; }
    // The till stopped for the crash harnesses: the data module gone, the two databases
    // closed and copied into Pasta as local.fdb and balcao.fdb.
    void GuardaBancos(const QString& Pasta);

    TChaveEADTeste ChaveEAD;
    TVirtualDoDia Virtual;
};

// Resets the program's globals a day leaves behind, so that another day can start
// in the same process.
void LimpaGlobais();

// The checks from outside the program once the day is over, on the database Db and
// the files of the program folder PastaPrograma. Exato: the figures of
// the script's day (a day without crashes); otherwise the figures that must hold
// whatever the restarts did (the printer and the database agree, no sale lost or
// doubled, hashes and files sound).
void ConfereDia(const QString& PastaPrograma, QSqlDatabase Db, bool Exato);

// The plain-printer emulator's paper (cupom.txt of the program folder PastaPrograma)
// against its detail memory: every line the memory recorded printed once, in order, and
// nothing the memory lacks (the printer's commands aside), whatever stops came between
// the memory, its state file and the paper.
void ConferePapelDoEmulador(const QString& PastaPrograma);
