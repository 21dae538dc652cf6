#pragma once

#include "uAtoCotepe35_2005Bloco_9_Class.h"
#include "uAtoCotepe35_2005Bloco_A_Class.h"
#include "uAtoCotepe35_2005Bloco_C_Class.h"

#include <memory>

namespace AtoCotepe35 {

// Writes the Ato COTEPE/ICMS 35/05 file of the Federal District's Nota Legal: blocks A
// (services), C (goods) and 9 (counts) in that order into Path + Arquivo, one record a
// line, fields between "|", in Windows-1252 with CR LF. One component serves one file:
// create it, set Arquivo, Path and the period, fill the records of Bloco_A and Bloco_C,
// call SaveFileTXT.
//
// The opening checks of the period go to OnError and never stop the file; no file name
// and a child record without its parent raise.
class TZIVoAtoCotepe35_2005 {
public:
    TZIVoAtoCotepe35_2005();
    ~TZIVoAtoCotepe35_2005();
    TZIVoAtoCotepe35_2005(const TZIVoAtoCotepe35_2005&) = delete;
    TZIVoAtoCotepe35_2005& operator=(const TZIVoAtoCotepe35_2005&) = delete;

    // Folder of the file (the program folder at creation), trimmed, ending in a delimiter.
    QString Path() const { return FPath; }
    void SetPath(const QString& Valor);
    // The file name; a value with a folder also sets Path to that folder.
    QString Arquivo() const { return FArquivo; }
    void SetArquivo(const QString& Valor);
    // Lines each block keeps before appending them to the file (1000; 0 or less: 0, never).
    int LinhasBuffer() const { return FZIVoTXT.LinhasBuffer(); }
    void SetLinhasBuffer(int Valor) { FZIVoTXT.SetLinhasBuffer(Valor); }
    // "|", held by the blocks.
    QString Delimitador() const { return FBloco_A->Delimitador(); }
    void SetDelimitador(const QString& Valor);
    // True, held by the blocks.
    bool TrimString() const { return FBloco_A->TrimString(); }
    void SetTrimString(bool Valor);
    // Mask of the number fields ("#0.00"; "" or "#": implied decimals), held by the blocks.
    QString CurMascara() const { return FBloco_A->CurMascara(); }
    void SetCurMascara(const QString& Valor);
    // The period, held by the blocks, which write it nowhere.
    QDateTime DT_INI() const { return FBloco_A->DT_INI; }
    void SetDT_INI(const QDateTime& Valor);
    QDateTime DT_FIN() const { return FBloco_A->DT_FIN; }
    void SetDT_FIN(const QDateTime& Valor);
    // Receives the messages of the opening checks (none by default).
    const TErrorEvent& OnError() const { return FZIVoTXT.OnError; }
    void SetOnError(const TErrorEvent& Valor) { FZIVoTXT.OnError = Valor; }

    const QStringList& Conteudo() const { return FZIVoTXT.Conteudo(); }

    TBloco_A& Bloco_A() const { return *FBloco_A; }
    TBloco_C& Bloco_C() const { return *FBloco_C; }
    TBloco_9& Bloco_9() const { return *FBloco_9; }

    // Checks the file name (raises "Caminho ou nome do arquivo não informado!" before any
    // file is touched), deletes an old file of the name, prepares the blocks, runs the
    // opening checks and zeroes the counts. Does nothing when already done.
    void IniciaGeracao();
    // The whole file. Whatever happens every record is freed and created anew; when
    // writing fails the file begun is deleted before the exception passes on.
    void SaveFileTXT();
    // Each writes its block and appends it to the file; nothing when it is written.
    void WriteBloco_A();
    void WriteBloco_C();
    void WriteBloco_9();

private:
    // Unless written: the block's records (Abre), its 9900 entries (with data, the counted
    // codes between its opening and closing codes), its closing line (Fecha), the block
    // appended to the file.
    template <class B>
    void WriteBloco(B& Bloco, const TOpenBlocos& Abertura, const char* Letra, void (B::*Abre)(), void (B::*Fecha)());
    // Appends the block's lines to the file and marks it written.
    template <class B>
    static void Grava(B& Bloco);
    void Adiciona9900(const QString& REG, int Quantidade);
    // The three block writers, in file order.
    QList<TZIVoTXTClass*> Blocos() const;
    void LimpaRegistros();

    TZIVoTXTClass FZIVoTXT;
    bool FInicializado = false;
    QString FPath;
    QString FArquivo;
    std::unique_ptr<TBloco_A> FBloco_A;
    std::unique_ptr<TBloco_C> FBloco_C;
    std::unique_ptr<TBloco_9> FBloco_9;
};

}  // namespace AtoCotepe35
