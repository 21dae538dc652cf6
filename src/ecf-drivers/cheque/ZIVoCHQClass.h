#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TZIVoCHQ;
class TZIVoDevice;
class TZIVoECF;

// ---------------------------------------------------------------------------
// Bank cheque layouts

// Where a bank's cheque takes each field: lines from the top starting at 1, columns
// from the left edge in the layout's own pitch. Banco is the bank code as written in
// the layout file.
struct TZIVoCHQFormatoBanco {
    int LinhaExtenso1 = 0;
    int LinhaExtenso2 = 0;
    int LinhaLocal = 0;
    int LinhaValor = 0;
    int LinhaFavorecido = 0;
    int ColunaExtenso1 = 0;
    int ColunaExtenso2 = 0;
    int ColunaLocal = 0;
    int ColunaMes = 0;
    int ColunaValor = 0;
    int ColunaDia = 0;
    int ColunaFavorecido = 0;
    int ColunaAno = 0;
    QString Banco;
};

// The table of bank layouts, read from section [Formato] of a BemaFi32.ini (the file
// of Bematech's fiscal printer library, so that a shop can give the one it has): one
// key per bank code, 13 integers separated by ',' or '|' in the order ColunaValor,
// ColunaExtenso1, ColunaExtenso2, ColunaFavorecido, ColunaLocal, ColunaDia,
// ColunaMes, ColunaAno, LinhaValor, LinhaExtenso1, LinhaExtenso2, LinhaFavorecido,
// LinhaLocal. Without a file, 90 built-in rows. The file is only read. The table owns
// its rows; it is filled at the first lookup or when a file is chosen.
class TZIVoCHQModelos {
public:
    TZIVoCHQModelos() = default;
    TZIVoCHQModelos(const TZIVoCHQModelos&) = delete;
    TZIVoCHQModelos& operator=(const TZIVoCHQModelos&) = delete;

    // The file chosen (empty: "BemaFi32.ini" in the program folder). Choosing one reloads
    // the table at once: a missing file raises "Arquivo %s não encontrado." and changes
    // nothing; a failed load keeps the rows it loaded, puts the previous name back and
    // raises its message. An empty name after a file was chosen names no file and fails.
    QString ArquivoBemaFiINI() const { return fsArquivoBemaFiINI; }
    void SetArquivoBemaFiINI(const QString& Value);

    // The layout of a bank code (converted to an integer and written with three digits;
    // a code that is no number raises EConvertError); a bank without a row gets the row
    // of "000"; nullptr when that is missing too. An empty table is loaded first (its
    // failure reaches the caller).
    TZIVoCHQFormatoBanco* AchaModeloBanco(const QString& Banco);

    // The list: Add appends and answers the index; the table owns what it is given.
    int Count() const { return int(fsItens.size()); }
    int Add(TZIVoCHQFormatoBanco* Obj);
    void Insert(int Index, TZIVoCHQFormatoBanco* Obj);
    TZIVoCHQFormatoBanco* GetObject(int Index) const { return fsItens.at(size_t(Index)).get(); }
    void SetObject(int Index, TZIVoCHQFormatoBanco* Item);
    void Clear() { fsItens.clear(); }

    // The built-in rows as the [Formato] section of an INI text.
    static QString FormatoPadrao();

private:
    // Fills the table from the chosen file, the default file or the built-in rows;
    // raises "Erro lendo arquivo: ..." when something was wrong (the rows stay).
    void CarregarModelos();
    // Appends the valid rows of the [Formato] section of the INI text; their number.
    int LeSecaoFormato(const QString& TextoIni);

    QString fsArquivoBemaFiINI;
    std::vector<std::unique_ptr<TZIVoCHQFormatoBanco>> fsItens;
};

// ---------------------------------------------------------------------------
// The driver base

// The driver of one kind of cheque printer, created by TZIVoCHQ for its model and
// owned by it; this base prints nothing. The cheque fields live here. Texts go to the
// printer as bytes of PaginaDeCodigo (0: plain ASCII without accents).
class TZIVoCHQClass {
    friend class TZIVoCHQ;

public:
    // Raises Exception "Essa Classe deve ser instanciada por TZIVoCHQ" unless AOwner is a
    // TZIVoCHQ. Takes the owner's port (reset to 9600 8N1 without handshake or flow
    // control), fiscal printer link and layout table.
    explicit TZIVoCHQClass(QObject* AOwner);
    virtual ~TZIVoCHQClass() = default;
    TZIVoCHQClass(const TZIVoCHQClass&) = delete;
    TZIVoCHQClass& operator=(const TZIVoCHQClass&) = delete;

    bool Ativo() const { return fpAtivo; }
    TZIVoECF* ECF() const { return fpECF; }
    QString ModeloStr() const { return fpModeloStr; }
    quint16 PaginaDeCodigo() const { return fpPaginaDeCodigo; }
    void SetPaginaDeCodigo(quint16 Valor) { fpPaginaDeCodigo = Valor; }
    // Three digits or empty. Writing: an empty text clears; any other must be a number
    // from 1 to 999 (a text that is no number counts as 0), else Exception "Valor do
    // Banco deve ser de 001 a 999"; stored with leading zeros.
    QString Banco() const { return fpBanco; }
    void SetBanco(const QString& Valor);
    double Valor() const { return fpValor; }
    void SetValor(double Valor) { fpValor = Valor; }
    QDateTime Data() const { return fpData; }
    void SetData(const QDateTime& Valor) { fpData = Valor; }
    // Stored as the bytes to print: Cidade and Favorecido trimmed, Observacao as given.
    QByteArray Cidade() const { return fpCidade; }
    void SetCidade(const QString& Valor);
    QByteArray Favorecido() const { return fpFavorecido; }
    void SetFavorecido(const QString& Valor);
    QByteArray Observacao() const { return fpObservacao; }
    void SetObservacao(const QString& Valor);
    QByteArray ComandoEnviado() const { return fpComandoEnviado; }
    QByteArray RespostaComando() const { return fpRespostaComando; }
    QString CMC7() const { return fpCMC7; }
    QDateTime BomPara() const { return fpBomPara; }

    // ---- the driver's operations
    virtual bool ChequePronto() { return true; }
    virtual void SetBomPara(const QDateTime& Valor) { fpBomPara = Valor; }
    // Opens the port (when it has a name) and marks the driver active; nothing when active.
    virtual void Ativar();
    // Closes the port (when it has a name) and marks the driver inactive; nothing when inactive.
    virtual void Desativar();
    // The line's bytes and CR LF.
    virtual void ImprimirLinha(const QString& AString);
    // Clamps the cheque, prints each line after ten blanks, releases it.
    virtual void ImprimirVerso(const QStringList& AStringList);
    virtual void ImprimirCheque() {}
    virtual void TravarCheque() {}
    virtual void DestravarCheque() {}

    // The bytes of the text for the printer: with PaginaDeCodigo, the text as the
    // system code page (Windows-1252) holds it, in that page; with 0, accents removed
    // and every byte but BS, LF, CR and 20h..7Eh a blank.
    QByteArray CodificarPaginaDeCodigo(const QString& ATexto) const;
    // Sends the bytes through the port and pauses 100 ms; a failed send raises
    // Exception "Erro ao enviar comandos para a Impressora de Cheques " + ModeloStr +
    // CR LF + the port's message (after the pause).
    void EnviarTexto(const QByteArray& Texto);

protected:
    // ---- helpers of the drivers
    // Raises Exception "Impressora de Cheques " + ModeloStr + " requer" LF + Portas when
    // Condicao is false.
    void ExigePorta(bool Condicao,
                    const QString& Portas = QStringLiteral("Porta Serial (COMn) ou Paralela (LPTn)")) const;
    // Raises Exception "A impressora de Cheques " + ModeloStr + " não está pronta." when
    // the port does not report ready within 3 s.
    void ExigePronta() const;
    // Valor in cents (halves to even).
    qint64 Centavos() const;
    // The amount as "000001520,75" (11 digits of cents, a comma before the last two).
    QByteArray ValorCom12() const;
    // The amount as the 14 digits of its cents.
    QByteArray ValorCom14() const;
    // Data as "dd/mm/yy", always with '/'.
    QByteArray DataComBarras() const;
    // Data as "ddmmyy".
    QByteArray DataSemSeparadores() const;
    // ESC, the command byte, the text and CR through EnviarTexto.
    void EnviaCampoEsc(char Comando, const QByteArray& Texto);
    // Sends the bytes straight through the port: no pause, errors reach the caller.
    void EnviaDireto(const QByteArray& Bytes);

    TZIVoDevice* fpDevice;
    TZIVoECF* fpECF;
    TZIVoCHQModelos* fpModelosCheque;
    bool fpAtivo = false;
    QString fpModeloStr = QStringLiteral("Não Definida");
    quint16 fpPaginaDeCodigo = 0;
    QByteArray fpComandoEnviado;
    QByteArray fpRespostaComando;
    double fpValor = 0;
    QByteArray fpCidade;
    QByteArray fpFavorecido;
    QString fpBanco;
    QDateTime fpData;
    QByteArray fpObservacao;
    QString fpCMC7;
    QDateTime fpBomPara;
};
