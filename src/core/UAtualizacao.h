#pragma once

#include <QThread>

class TZIVoDownload;

// Self-update. The files live under the product folder "C:\QuellvarPDV\" (through
// CaminhoLocal):
//   "Atualiza.dll"               the installed version: first line "dd/mm/yyyy[|...]"
//   "Atualizacao\atuPDV.txt"     the server's version list: "dd/mm/yyyy|<SHA-256 of the package, hex>"
//   "Atualizacao\atuPDV.txt.sig" its detached signature
//   "Atualizacao\AtualizacaoPDV.rar" the package (any archive libarchive reads: zip, rar ...)
//   "Atualizacao\Relacao.txt"    unpacked from the package: "x|dd/mm/yyyy", then one file name a line
// Settings in Conexao.ini, [ATUALIZACAO]: SERVIDOR, the update server's base address
// ("http://host[:port]"; empty: no update check), which serves "/Instalador/atuPDV.txt",
// "/Instalador/atuPDV.txt.sig" and "/Instalador/AtualizacaoPDV.rar"; CHAVEPUBLICA, the
// PEM file of the public key (RSA or EC) that signs the version list.
//
// Signature format: the raw bytes that `openssl dgst -sha256 -sign key.pem` writes
// for the exact bytes of atuPDV.txt (RSA PKCS#1 v1.5 or ECDSA over SHA-256).

// The update check on a thread of its own: downloads and verifies the version list;
// when the server's date is later than the installed one, empties the update folder
// of its files, downloads the package, checks it against the list's SHA-256 and
// unpacks it (into a staging folder first, moved into the update folder only when
// complete, "Relacao.txt" last); then the countdown restarts at 00:59:00. A failure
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

// Installs the unpacked package: copies the files that "Relacao.txt" lists from its
// second line on from the update folder into the program folder (each through a
// temporary file renamed over the old one, only after all were copied), then writes
// the package's date as the first line of "Atualiza.dll". A name with ".." or an
// absolute path, or a listed file missing from the update folder, refuses the whole
// installation before anything is copied. Raises Exception on failure.
void InstalaAtualizacao();
