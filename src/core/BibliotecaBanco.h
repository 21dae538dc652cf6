#pragma once

#include "Currency.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <cstddef>

// The shared routines that reach a database or the operating system on behalf of
// the screens. Each database routine opens its own query on the data module's
// local connection (FDataModule->Conexao()) or back-office connection
// (FDataModule->ConexaoBalcao()), runs one statement with every value bound as a
// parameter, and lets the data layer's errors reach the caller as Exception unless
// said otherwise. GUI thread only: they use the data module's connections.
namespace Biblioteca {

// --- Restaurant tables and permissions (back office) ---

// Sum of VALOR of the open advance payments (STATUS 'A') of the table in TBANTECIPADO; 0 when none.
Currency TotalAntecipadoMesa(int Mesa);
// Sets DIVIDIR, DESC1, TAXA, NUMCOUVERT and TAXACOUVERT of every open order line
// (STATUS 'A') of the table in TBCOMANDA_DETALHE. Taxa and TaxaCouvert: "SIM"/"NAO".
void AtualizaComandaMesa(int Mesa, const QString& Taxa, const QString& TaxaCouvert, int Dividir, Currency Desconto,
                         int NumCouvert);
// Inserts (TIPO, CODIGO, VALOR, IDITEM, CODSABOR) into TBADICIONAIS (Sufixo "1") or
// TBADICIONAIS followed by Sufixo. Tipo "I" an extra added, "E" removed. Raises,
// before any SQL, when Sufixo is empty or not only digits.
void GravaAdicionalItem(const QString& Sufixo, const QString& Tipo, const QString& Codigo, Currency Valor, int IdItem,
                        const QString& CodSabor);
// True when the user's TBPERMISSOES row holds exactly "S" in the column; false without
// a row. The answer is also kept in PermissaoConcedida (Globais.h). Raises, before
// the row is read, when Coluna is not "CK" followed by digits or TBPERMISSOES lacks it.
bool VerificaPermissao(int IdUsuario, const QString& Coluna);

// --- Products ---

// Approximate tax rates (percent) of an NCM (TBIBPTAX: ALIQNAC federal, ESTADUAL state).
struct TAliquotasIBPT {
    double Nacional = 0;
    double Estadual = 0;
};
// The rates of the TBIBPTAX row whose CODIGO is NCM on Db (empty: the back-office
// connection); both 0 when there is no row.
TAliquotasIBPT ConsultaAliquotasIBPT(const QString& NCM, QSqlDatabase Db = QSqlDatabase());

// The HASH column of a product: HashMd5Texto of GTIN, Descricao, QtdeEstoque,
// PafProdutoST, AliquotaICMS and ValorVenda joined without separators, each number
// in its general decimal form ('.', up to 15 significant digits, no trailing zeros:
// 12.5, 10).
QString HashProduto(const QString& GTIN, const QString& Descricao, double QtdeEstoque, const QString& PafProdutoST,
                    double AliquotaICMS, double ValorVenda);

// Copies the back-office product whose TBPRODUTO.CODIGO is Codigo into PRODUTO,
// replacing the local row of the same ID: both in one transaction, so on any error
// (a CFOPV that is not a number raises EConvertError) the old row stays and the
// error reaches the caller. No such product: nothing changes. HASH_INCREMENTO -1,
// HASH by HashProduto, IMPOSTO = VENDA x (federal + state rate) / 100.
void ImportaProdutoRetaguarda(const QString& Codigo);

// The promotion columns of a product row (PRODUTO): PROMOCAO, VALOR_VENDA, ACIMA
// (empty: 0), APARTIR and ATE (invalid when empty), PRAZO.
struct TPromocaoProduto {
    Currency Promocao;
    Currency ValorVenda;
    int Acima = 0;
    QDate APartir;
    QDate Ate;
    QString Prazo;
};
// Unit price for Quantidade units: Promocao when the promotion is in force (APartir
// empty, or Prazo not "S", or today between APartir and Ate) and Quantidade reaches
// Acima, else ValorVenda.
Currency PrecoPromocao(const TPromocaoProduto& Produto, double Quantidade);
// PrecoPromocao of the product whose GTIN is Codigo; 0 when no product has that GTIN.
Currency ConsultaPromocaoProduto(const QString& Codigo, double Quantidade);

// True when PRODUTO has a row with that ID; false when not or on error.
bool ExisteProduto(int Id);
// True when ECF_TIPO_PAGAMENTO has a row with that CODIGO; false when not or on error.
bool ExisteTipoPagamento(const QString& Codigo);

// --- Back-office integration queues ---

// Tipo 1: (CUPOM, CAIXA, 'N') into INTEGRACAO; Tipo 2: (COO, 'N', SERIE_ECF Serie, the
// serial of the coupon's printer, NULL when empty) into CANCELADOS (Caixa not used); any
// other Tipo: nothing.
void GravaIntegracaoCupom(int Tipo, int Cupom, int Caixa, const QString& Serie = QString());

// --- One-value queries ---

// The text of a statement of the program: only a string literal converts to it, so
// no text built at run time (or typed by anyone) becomes a statement.
class TSqlConstante {
public:
    template <std::size_t N>
    consteval TSqlConstante(const char (&Texto)[N]) : FTexto(Texto)
    {
    }
    const char* Texto() const { return FTexto; }

private:
    const char* FTexto;
};

// The first column of the first row of the statement on the local connection, its
// "?" parameters bound in order to Valores: as a number, an integer or a text
// (0 or empty when there is no row or the value is null). A failing statement raises.
double ConsultaValorSQL(TSqlConstante Sql, const QVariantList& Valores = {});
int ConsultaInteiroSQL(TSqlConstante Sql, const QVariantList& Valores = {});
QString ConsultaTextoSQL(TSqlConstante Sql, const QVariantList& Valores = {});

// Runs the statements of an SQL script file (a path for CaminhoLocal; UTF-8, else
// Windows-1252) on the local connection: separated by ';' outside quoted literals,
// line breaks kept, "--" and "/* */" comments dropped; a last statement without ';'
// runs once and a blank remainder is ignored. No transaction: an error of the file
// or of a statement raises and the statements before it stay done.
void ExecutaScriptSql(const QString& Arquivo);

// --- Operating system ---

// Where CortaPapel writes (a device or file name for CaminhoLocal); empty, the
// default, means nowhere.
extern QString gDestinoCortaPapel;
// Writes ESC 'm' and CR LF to gDestinoCortaPapel, created anew; every error is
// swallowed. Texto is not used.
void CortaPapel(const QString& Texto = QString());

// Sends SIGTERM to every running process whose executable's base name or full path
// equals Nome ignoring case; true when the last signal tried was accepted, false
// when no process matched.
bool FinalizaProcesso(const QString& Nome);
// True when a running process's executable has the base name Nome, ignoring case.
bool ProcessoEmExecucao(const QString& Nome);

// The user's desktop folder (XDG DESKTOP, usually ~/Desktop).
QString PastaDesktop();
// Writes "<desktop>/<Nome>.desktop", a launcher of Alvo with Argumentos (a command
// line, appended as it stands) started in Pasta; answers "OK". Raises when the file
// cannot be written.
QString CriaAtalhoDesktop(const QString& Alvo, const QString& Argumentos, const QString& Pasta, const QString& Nome);
// Deletes "<desktop>/<Arquivo>" when it exists (a ".lnk" name means its ".desktop" launcher).
void ApagaAtalhoDesktop(const QString& Arquivo);

// Writes the file Arquivo of the program folder anew holding Linha and CR LF
// (Windows-1252). Raises EFOpenError when it cannot be written.
void GravaLinhaArquivo(const QString& Arquivo, const QString& Linha);

// This computer's host name.
QString NomeComputador();
// The program's version "a.b.c.d" set at build time (PDV_VERSAO of CMake); empty when none was set.
QString VersaoExecutavel();
// No effect (the start-up and the closing screens still call it).
void SinalizaEncerramento(bool Encerrando);

}  // namespace Biblioteca
