#pragma once

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QThread>
#include <QVariant>
#include <functional>

class QObject;
class QTimer;

// PARAM.ini of the product folder ("C:\QuellvarPDV\PARAM.ini", mapped), read afresh
// at every call: the thread keeps nothing between runs.
class TParamIntegracao {
public:
    // Arquivo empty: the product folder's PARAM.ini.
    explicit TParamIntegracao(const QString& Arquivo = QString());
    // [DADOS] NUMEROECF, "1" when empty or absent.
    QString NumeroECF() const;
    // [CAIXA] CAIXA: the name of this terminal's flag column.
    QString Caixa() const;
    // [CONFIGURA] LANCACAIXA and CRECEBER; absent or empty counts as "0".
    QString LancaCaixa() const;
    QString CReceber() const;

private:
    QString Le(const QString& Secao, const QString& Chave) const;
    QString FArquivo;
};

// The marks of the tills' documents copied into the back office
// (INTEGRACAO_DOCUMENTO_PDV): one per till (its terminal number and printer serial), kind
// of copy and document, written in the transaction of the copy itself, so that a copy made
// once is never made again, also when the till stopped before it marked the document
// copied in its own database or when the till's database was replaced by an older copy.
// A document is keyed by its printer's numbers (a sale by its COO), never by the till's
// row IDs alone, which a restored or new database gives again to other documents.
namespace CopiaParaRetaguarda {
// The kinds of copy: the sale integrated (cash book, payments, items and stock), the
// Redução Z's stock lowering of its items, a receivable, a withdrawal, a top-up, a
// cancelled coupon taken out, a Redução Z summary.
inline constexpr char Venda = 'V';
inline constexpr char Estoque = 'E';
inline constexpr char ContaReceber = 'R';
inline constexpr char Sangria = 'S';
inline constexpr char Suprimento = 'U';
inline constexpr char Cancelamento = 'C';
inline constexpr char ReducaoZ = 'Z';

struct TDocumento {
    QString Terminal;  // PARAM.ini [DADOS] NUMEROECF
    QString Serie;     // the printer's serial; empty when unknown
    char Etapa = Venda;
    QString Chave;     // the document's key on that printer (see the helpers below)
    QVariant Coo;      // for whoever reads the marks
    int IdLocal = 0;   // the row's ID in the till's database at the copy, likewise
};

// The key of a document numbered by the printer (a coupon, a receipt: its COO, a
// summary: its CRZ); a document without that number (0 or NULL) is keyed by the till's
// row ID and Complemento, the best the till knows of it.
QString ChaveNumerada(const QVariant& Numero, int IdLocal, const QString& Complemento = QString());

// Whether the back office keeps the marks. A back office older than the marks (without
// the table) copies as before, unmarked, with a warning logged.
bool TemMarcas(QSqlDatabase Balcao);
// Whether the marks keep the back office's row of a one-row copy (ID_RETAGUARDA); a back
// office whose marks are older marks without it, with a warning logged.
bool TemLinhaDaCopia(QSqlDatabase Balcao);
bool Feita(QSqlDatabase Balcao, const TDocumento& Documento);
// The document's mark; IdRetaguarda (when not NULL) the ID of the back office's row the
// copy wrote.
void Marca(QSqlDatabase Balcao, const TDocumento& Documento, const QVariant& IdRetaguarda = QVariant());

// Copia in one back-office transaction with the document's mark (Marcas: TemMarcas),
// unless the mark shows it copied already. Copia answers false to leave the document for
// a later run: nothing of it is kept; it may give the ID of the one back-office row it
// wrote (IdRetaguarda), kept with the mark. True when the document is in the back office
// (copied now or before). Raises when a statement or the commit fails (nothing kept).
bool UmaVez(QSqlDatabase Balcao, bool Marcas, const TDocumento& Documento,
            const std::function<bool(QVariant& IdRetaguarda)>& Copia);
bool UmaVez(QSqlDatabase Balcao, bool Marcas, const TDocumento& Documento, const std::function<bool()>& Copia);

// The till's withdrawal (EhSangria) or top-up IdLocal taken out of the back office's cash
// book, in one back-office transaction: the row its copy's mark holds (the mark keyed as
// the copy keys it: the till's number Terminal, its kind, the receipt's printer serial and
// COO); one copied before the marks kept their row, the rows of the till, its kind and that
// ID. One not copied yet is marked copied, so that it never reaches the back office.
// Answers the rows deleted; a database failure raises (nothing changed).
int ExcluiLancamento(QSqlDatabase Local, QSqlDatabase Balcao, bool EhSangria, int IdLocal, const QString& Terminal);
}  // namespace CopiaParaRetaguarda

// The steps of one integration run, on the run's two connections (local and back
// office, opened by the caller on the thread that runs the steps). Progresso receives
// each progress text with its running count (it is called on the running thread).
// Any failure raises Exception and ends the run.
class TPassosIntegrador {
public:
    TPassosIntegrador(QSqlDatabase Local, QSqlDatabase Balcao, const TParamIntegracao& Param,
                      std::function<void(const QString&)> Progresso);

    // The eleven steps in their order; the company step and the trigger migration
    // only while gEmpresaAtualizada is false.
    void ExecutaTodos();

    // Sales, receivables and cancelled coupons to the back office.
    void IntegraVendas();
    void IntegraContasReceber();
    void IntegraVendasCanceladas();
    // Redução Z summaries to MESTRE / ANALITICO; withdrawals and top-ups to the cash book.
    void IntegraReducoesZ();
    void IntegraSangrias();
    void IntegraSuprimentos();
    // The master-data steps (filled by their own routines).
    // Products flagged for this terminal (flag not "N", REVENDA 1) replace the till's
    // rows; a row whose values do not convert keeps its flag and the run's message.
    void IntegraProdutos();
    // Customers flagged for this terminal (flag not "N") replace the till's rows.
    void IntegraClientes();
    // Sellers flagged "S" become the till's employees and operators.
    void IntegraVendedores();
    // The company record, once while gEmpresaAtualizada is false.
    void IntegraEmpresa();

    // Once per installation (marker file "C:\QuellvarPDV\Banco.dll"): drops the
    // back-office triggers of TBITENSVENDA whose names do not end in "ID".
    void MigraTriggersItensVenda();
    // Deletes the back-office pre-sales dated before today that are no longer pending
    // ("E", "M", "C") with their items.
    void ExcluiPreVendasAntigas();

    // True when TBITENSVENDA holds this terminal's row of the till item IdItem of coupon
    // Coo sold on the printer of serial Serie (a till of the same number with another
    // printer is another till; an item of another coupon that a restored database gave
    // the same ID is another item).
    bool VendaJaIntegrada(int IdItem, const QVariant& Coo, const QString& Serie);
    // Moves back-office stock of product Codigo by Quantidade (a number as text):
    // Tipo "0" adds, "1" subtracts; Campo "1" MEDIO, "2" ESTOQUE, "3" both; IdGrade a
    // TBGRADE ID or empty; recipe components move with it. Each column moves in one
    // statement (value = value - q), so tills never lose each other's moves. Nothing
    // moves when TBPARAMETROS.MOVESTCP is neither empty nor "SIM". Resultado "OK".
    void AtualizaEstoqueRetaguarda(const QString& Tipo, const QString& Codigo, const QString& Quantidade,
                                   const QString& Campo, const QString& IdGrade, QString& Resultado);
    // Sets every TBPDV terminal's flag column of product Codigo to "S".
    void MarcaProdutoAlterado(const QString& Codigo);

    // The quoted identifier of column Nome of the back-office table Tabela when Nome
    // is made of letters, digits and '_' and is a column of that table; empty otherwise.
    QString ColunaSinalizadora(const QString& Tabela, const QString& Nome);

    // The marker file of the trigger migration.
    static QString ArquivoMarcador();
    // This computer's network name.
    static void PegaNomeComputador(QString& Nome);

private:
    void Progresso(const QString& Texto, int Contador);
    bool BalcaoMySQL() const;
    void IntegraCaixa(const QString& Tabela, const QString& ColunaData, char Etapa, const QString& Tipo,
                      const QString& Descricao, const QString& Texto);
    QSqlDatabase FLocal;
    QSqlDatabase FBalcao;
    TParamIntegracao FParam;
    std::function<void(const QString&)> FProgresso;
    // A row skipped by a step: the run goes on and ends with this message.
    QString FErroAdiado;
};

// What a run shows on the sale screen. Each function is called on the thread of
// Contexto (the GUI thread), queued: the integration thread never waits for it.
struct TSaidaIntegrador {
    QObject* Contexto = nullptr;
    std::function<void(const QString&)> Mensagem;  // the status label lblMsg
    std::function<void()> Desliga;                 // TmrIntegrador off
    std::function<void()> Rearma;                  // gTempoIntegracao 00:00:15, TmrIntegrador on
};

// The integration thread: one run of the steps on two connections of its own.
class Integrador : public QThread {
public:
    explicit Integrador(TSaidaIntegrador Saida);

    // Starts a run that frees itself when it ends.
    static Integrador* Inicia(TSaidaIntegrador Saida);
    // Waits for the run in progress, if any, to end. The program's end calls it before
    // the screens and the databases go: a run left behind would use the database
    // connections' registry while the program's statics are destroyed.
    static void Aguarda();
    // The sale screen's output (FCaixa's lblMsg and TmrIntegrador).
    static TSaidaIntegrador SaidaDoCaixa();
    // One tick of the countdown (TmrIntegrador, 1000 ms): one second less; at
    // "00:00:00" the timer goes off and a run starts.
    static void ContaSegundo(QTimer* Timer, const TSaidaIntegrador& Saida);

protected:
    void run() override;

private:
    void Envia(std::function<void()> Acao);
    TSaidaIntegrador FSaida;
    // The receiver of the output; a screen freed meanwhile gets nothing.
    QPointer<QObject> FContexto;
};
