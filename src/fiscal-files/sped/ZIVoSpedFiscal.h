#pragma once

#include "ZIVoEFDBloco_0_Events.h"
#include "ZIVoEFDBloco_1_Class.h"
#include "ZIVoEFDBloco_9_Class.h"
#include "ZIVoEFDBloco_B_Class.h"
#include "ZIVoEFDBloco_B_Events.h"
#include "ZIVoEFDBloco_C_Class.h"
#include "ZIVoEFDBloco_C_Events.h"
#include "ZIVoEFDBloco_D_Class.h"
#include "ZIVoEFDBloco_D_Events.h"
#include "ZIVoEFDBloco_E_Class.h"
#include "ZIVoEFDBloco_E_Events.h"
#include "ZIVoEFDBloco_G_Class.h"
#include "ZIVoEFDBloco_H_Class.h"
#include "ZIVoEFDBloco_K_Class.h"

#include <QObject>
#include <exception>
#include <functional>
#include <memory>

// Writes the SPED Fiscal file (EFD ICMS/IPI): the blocks 0, B, C, D, E, G, H, K, 1 and 9
// in that order into Path + Arquivo, one record a line, fields between "|", in
// Windows-1252 with CR LF. The caller fills the records of the block writers, sets the
// period and calls SaveFileTXT; block 9 counts what the other blocks wrote.
//
// Content checks (an invalid CNPJ, a period not of whole months) go to OnError and never
// stop the file; structural errors (no period, no file name, a child record without its
// parent, a block written before IniciaGeracao) raise.
class TZIVoSPEDFiscal : public QObject {
public:
    explicit TZIVoSPEDFiscal(QObject* AOwner = nullptr);
    ~TZIVoSPEDFiscal() override;

    // Folder of the file, ending in '/' (the program folder at creation). Assigning an
    // empty value raises "Campo não pode ser vazio!" and keeps the old one.
    QString Path() const { return FPath; }
    void SetPath(const QString& Valor);
    // The file name; assigning a name with a folder sets Path to that folder.
    QString Arquivo() const { return FArquivo; }
    void SetArquivo(const QString& Valor);
    // Lines each writer keeps before appending them to the file (1000; 0 or less: 0, no
    // automatic flush).
    int LinhasBuffer() const { return FZIVoTXT.LinhasBuffer(); }
    void SetLinhasBuffer(int Valor) { FZIVoTXT.SetLinhasBuffer(Valor); }
    QString Delimitador() const { return FDelimitador; }
    void SetDelimitador(const QString& Valor);
    bool TrimString() const { return FTrimString; }
    void SetTrimString(bool Valor);
    // Default mask of the number fields ("#0.00"; "#": implied decimals). Empty raises.
    QString CurMascara() const { return FCurMascara; }
    void SetCurMascara(const QString& Valor);
    // Receives the messages of the content checks.
    const TErrorEvent& OnError() const { return FOnError; }
    void SetOnError(const TErrorEvent& Valor);

    // The period; assigning copies it to every writer and to record 0000.
    QDateTime DT_INI() const { return FDT_INI; }
    void SetDT_INI(const QDateTime& Valor);
    QDateTime DT_FIN() const { return FDT_FIN; }
    void SetDT_FIN(const QDateTime& Valor);

    const QStringList& Conteudo() const { return FZIVoTXT.Conteudo(); }

    TChecksBloco_C& ChecksBloco_C() const { return *FChecksBloco_C; }
    TEventsBloco_0& EventsBloco_0() const { return *FEventsBloco_0; }
    TEventsBloco_B& EventsBloco_B() const { return *FEventsBloco_B; }
    TEventsBloco_C& EventsBloco_C() const { return *FEventsBloco_C; }
    TEventsBloco_D& EventsBloco_D() const { return *FEventsBloco_D; }
    TEventsBloco_E& EventsBloco_E() const { return *FEventsBloco_E; }

    TBloco_0& Bloco_0() const { return *FBloco_0; }
    TBloco_1& Bloco_1() const { return *FBloco_1; }
    TBloco_9& Bloco_9() const { return *FBloco_9; }
    TBloco_B& Bloco_B() const { return *FBloco_B; }
    TBloco_C& Bloco_C() const { return *FBloco_C; }
    TBloco_D& Bloco_D() const { return *FBloco_D; }
    TBloco_E& Bloco_E() const { return *FBloco_E; }
    TBloco_G& Bloco_G() const { return *FBloco_G; }
    TBloco_H& Bloco_H() const { return *FBloco_H; }
    TBloco_K& Bloco_K() const { return *FBloco_K; }

    // Checks the period and the file name, deletes an old file, prepares every writer and
    // zeroes the counts. Does nothing when already done.
    void IniciaGeracao();
    // The whole file. Whatever happens every record is freed and created anew; when a
    // step fails the file begun is deleted before the exception passes on.
    void SaveFileTXT();
    // Called with the temporary file once its last line is in, before it is synced and
    // renamed to the file's name: the last thing written into the file (a signature)
    // goes to disk with the rest, in the same sync. What it raises passes on once the
    // file is concluded without it (empty: nothing is called).
    std::function<void(const QString& Parcial)> AntesDeConcluir;
    // Each writes its block (and first the blocks before it not yet written) and appends
    // it to the file.
    void WriteBloco_0();
    void WriteBloco_B();
    // Block C may be written in parts: with FechaBloco false it writes the C records held
    // now and leaves the block open.
    void WriteBloco_C(bool FechaBloco);
    void WriteBloco_D();
    void WriteBloco_E();
    void WriteBloco_G();
    void WriteBloco_H();
    void WriteBloco_K();
    void WriteBloco_1();
    void WriteBloco_9();
    // Block C ahead of block 0, for a caller that learns the units and items of block 0
    // from block C: the C records held now are written to a file of their own beside the
    // file and freed (IniciaGeracao is run first when it has not been), so no more than
    // one part of the block is held at a time. The last C400 stays open for the C405
    // that follow. Nothing is written while C001 has no data. That file is appended to
    // the file after block B, by the next WriteBloco_C (SaveFileTXT's included), and
    // removed. Once block 0 is written this is WriteBloco_C(false).
    void AdiantaBloco_C();
    // Abandons a generation: every record freed, the file as written left on disk (the
    // file of block C written ahead removed).
    void CancelaGeracao();

private:
    // Writes the block at Posicao of the file order after the blocks before it.
    void WriteBloco(int Posicao);
    // The opening step: x001 with its records and the 9900 entries of the block.
    void AbreBloco(TZIVoSPED& Bloco);
    // The closing step: the x990 entry and line, the block appended to the file.
    void FechaBloco(TZIVoSPED& Bloco, bool Gravado = true);
    void Adiciona9900(const QString& REG, int Quantidade);
    // The writers in file order (0, B, C, D, E, G, H, K, 1, 9).
    QList<TZIVoSPED*> Blocos() const;
    void LimpaRegistros();
    // The file of block C written ahead of block 0.
    QString NomeBlocoCAdiantado() const;
    // Appends the file of block C written ahead to the file and removes it.
    void JuntaBlocoCAdiantado();

    TZIVoTXTClass FZIVoTXT;
    bool FInicializado = false;
    // Block C is being written ahead, to NomeBlocoCAdiantado.
    bool FBlocoCAdiantado = false;
    // What AntesDeConcluir raised, passed on when SaveFileTXT ends.
    std::exception_ptr FFalhaAntesDeConcluir;
    QString FPath;
    QString FArquivo;
    QString FDelimitador;
    bool FTrimString = false;
    QString FCurMascara;
    TErrorEvent FOnError;
    QDateTime FDT_INI;
    QDateTime FDT_FIN;

    std::unique_ptr<TBloco_0> FBloco_0;
    std::unique_ptr<TBloco_1> FBloco_1;
    std::unique_ptr<TBloco_B> FBloco_B;
    std::unique_ptr<TBloco_C> FBloco_C;
    std::unique_ptr<TBloco_D> FBloco_D;
    std::unique_ptr<TBloco_E> FBloco_E;
    std::unique_ptr<TBloco_G> FBloco_G;
    std::unique_ptr<TBloco_H> FBloco_H;
    std::unique_ptr<TBloco_K> FBloco_K;
    std::unique_ptr<TBloco_9> FBloco_9;

    TEventsBloco_0* FEventsBloco_0;
    TEventsBloco_B* FEventsBloco_B;
    TEventsBloco_C* FEventsBloco_C;
    TChecksBloco_C* FChecksBloco_C;
    TEventsBloco_D* FEventsBloco_D;
    TEventsBloco_E* FEventsBloco_E;
};
