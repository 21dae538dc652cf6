#pragma once

#include <QThread>

class TZIVoDownload;

// Self-update. The files live under the product folder "C:\QuellvarPDV\" (through
// CaminhoLocal):
//   "Atualiza.dll"               the installed version: first line "dd/mm/yyyy[|...]"
//   "Atualizacao\atuPDV.txt"     the server's version list: "dd/mm/yyyy|<SHA-256 of the package, hex>"
//   "Atualizacao\atuPDV.txt.sig" its detached signature
//   "Atualizacao\AtualizacaoPDV.rar" the package (any archive libarchive reads: zip, rar ...)
//   "Atualizacao\Relacao.txt"    unpacked from the package: "x|dd/mm/yyyy", then one file a line
//                                ("name" or "name|destination", see InstalaAtualizacao)
//   "Anteriores\"                the files replaced by the last installation
//   "Execute.sh"                  the restart script of the last installation
// Settings in Conexao.ini, [ATUALIZACAO]: SERVIDOR, the update server's base address
// ("http://host[:port]"; empty: no update check), which serves "/Instalador/atuPDV.txt",
// "/Instalador/atuPDV.txt.sig" and "/Instalador/AtualizacaoPDV.rar"; CHAVEPUBLICA, the
// PEM file of the public key (RSA or EC) that signs the version list.
//
// Signature format: the raw bytes that `openssl dgst -sha256 -sign key.pem` writes
// for the exact bytes of atuPDV.txt (RSA PKCS#1 v1.5 or ECDSA over SHA-256).

// The update check on a thread of its own: downloads and verifies the version list;
// when the server's date is later than the installed one, empties the update folder
// of everything (files and folders), downloads the package, checks it against the
// list's SHA-256 and unpacks it (into a staging folder first, moved into the update
// folder only when complete, "Relacao.txt" last); then the countdown restarts at
// 00:59:00. The list and its signature may have 64 KiB each, the package 512 MiB, each
// unpacked file 512 MiB and all of them 1 GiB: more fails the update. A failure
// leaves no "Relacao.txt" and shows "Falha na Atualização: " and the reason on the
// sale screen's Label6. Every change of the sale screen is queued to the GUI thread.
// Created (not started) by the sale screen's update timer; deletes itself when its run ends.
class Atualizacao : public QThread {
    Q_OBJECT
public:
    // Uses the data module's download component.
    Atualizacao();
    ~Atualizacao() override;

    // The body the thread runs.
    void Execute();

    // True while an update thread exists (from its creation until it is freed).
    static bool EmExecucao();
    // Cancels the running update's download and waits for its thread to end (the
    // data module calls it before it frees the download component).
    static void Encerra();

protected:
    void run() override;

private:
    TZIVoDownload* FDownload;
};

// Installs the unpacked package. "Relacao.txt" lists from its second line on one file
// of the update folder a line: "name" (to the same place in the program folder) or
// "name|destination" (a path as the program writes it, which must lie inside the
// product folder "C:\QuellvarPDV\": other destinations are refused and logged, the
// rest is installed). "QuellvarPDV.exe" goes to "C:\QuellvarPDV\QuellvarPDV_New.exe"
// (one left by an earlier installation is removed first), for the restart script to
// put in place. The folder "C:\QuellvarPDV\Anteriores" is emptied first and receives
// each file being replaced. The new files are copied under temporary names first and
// renamed into place only when all were copied; a copy never overwrites a file still
// in the way. A name with ".." or an absolute path, or a listed file missing from the
// update folder, refuses the whole installation before anything is copied. Then the
// package's date becomes the first line of "Atualiza.dll". True when a new executable
// was copied. Raises Exception on failure.
bool InstalaAtualizacao();

// Writes the restart script "Execute.sh" of the product folder (POSIX shell): in that
// folder it stops the processes whose executable is named Integrador (when not empty)
// or "QuellvarPDV.exe", waits 3 s, with NovoExecutavel moves "QuellvarPDV_New.exe"
// over "QuellvarPDV.exe", and starts "QuellvarPDV.exe". Its path; raises on failure.
QString GravaScriptAtualizacao(const QString& Integrador, bool NovoExecutavel);
