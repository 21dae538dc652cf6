#pragma once

// One sale day of a shop, played through the sale screen and the screens it opens,
// as one table of steps: the e2e day and the crash harness play the same table.

#include "../sale/CaixaTeste.h"
#include "Currency.h"
#include "GerenciadorTEFFalso.h"

#include <QMap>
#include <QSqlDatabase>
#include <functional>
#include <memory>

class QWidget;

// The virtual printer of the day, counting its state-file writes (each command the
// printer takes ends with one) as points of the crash harness.
class TVirtualDoDia : public TVirtualAdiantado {
protected:
    class TClasseContada : public TClasse {
    public:
        using TClasse::TClasse;
        void SalvaArquivoEstado(const QStringList& ConteudoINI) override;
        // Each payment the printer takes is journalled (ArquivoPagamentosImpressora).
        void EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                             bool ImprimeVinculado, int CodMeioPagamento) override;
        // With PDV_QUEDA_SEM_PAPEL set the printer has no paper for the card vouchers (a
        // linked receipt or a management report is refused) and refuses to cancel a
        // coupon it closed.
        void AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto, const QString& CodComprovanteNaoFiscal,
                                double Valor) override;
        void AbreRelatorioGerencial(int Indice) override;
        void CancelaCupom(int NumCOOCancelar) override;
    };
    TZIVoECFVirtualClass* CriaECFVirtualClass() override { return new TClasseContada(this); }
};

// The crash harness's points: every database commit (Contagem.cpp), every printer state
// write and, on the plain-printer emulator, each write of its detail memory and the
// paper's first line after a write of its memory count one. At the chosen point the
// process tells its parent and waits to be killed.
namespace PontosDeQueda {
// Starts counting; Alvo 0 counts without stopping. Saida: the file the process appends
// "PONTO n PASSO s" to when it stops at the point (or "TOTAL n" at the end of a run).
void Liga(int Alvo, const QString& Saida);
void Desliga();
bool Ligado();
// The points of the whole day on Firebird, about (the day test counts them again), on
// the virtual printer and on the emulator.
constexpr int DoDia = 78;
constexpr int DoDiaNoEmulador = 262;
void Conta(const char* Origem);
int Contados();
// The step the day is playing (written with the point).
void Passo(int Indice);
// The day's printer is the plain-printer emulator: each replacement of its state file
// (ZIVoECF001.INI) is one of the printer's points, counted once the coupon's payments
// it registers are journalled (ArquivoPagamentosEmulador); so is each sync of its
// detail memory (ZIVoECF001.MFD, written before the state file) and the first mark of
// the paper in its buffer file (ZIVoECF001.BUF) after either: a stop between the
// detail memory, the state file and the paper.
void Emulador(bool Liga);
// The NFC-e window's points beside the commits: each call to the state (before its post
// and once it is back, answered or not) and each sync of a file or of the folder itself
// below the folder Pasta, where the NFC-e screen keeps its sends. Until Desliga.
void ContaNFCe(const QString& Pasta);
}

// The figures of the day, written once from the script's own values: what the checks
// after the day compare against.
struct TFigurasDoDia {
    Currency Venda1, Venda2Bruto, Venda2Cancelado, Venda2Desconto, Venda2, Venda3;
    Currency Dinheiro1, Troco1, Dinheiro2, Cartao2, Dinheiro3, Troco3;
    Currency Fundo, Suprimento, Sangria;
    Currency DinheiroContado, CartaoContado;
};
const TFigurasDoDia& Figuras();

class TDia;

// One step of the day: what the operator does, and whether its effect is already
// there (read as the operator would read the screen and the paper after a restart).
struct TPasso {
    const char* Nome;
    std::function<void(TDia&)> Acao;
    std::function<bool(TDia&)> Feito;
};
const QList<TPasso>& Roteiro();
// F8 on the sale screen (the manager's login) for the live item of product Gtin the tape
// shows last, by its number.
void CancelaItemNaTela(TDia& D, const QString& Gtin);

// Whether the payment screen F7 opens now asks the operator to confirm the payments of
// a coupon the printer closed before its sale was stored (a resumed sale on a printer
// that does not keep the last coupon's payments): the scripts answer it Yes.
bool PerguntaDoCupomFechado();
// What ends the payment of the open sale, scripted on D: the drawer banner, closed; for a
// resumed sale whose coupon the printer closed before the stop, the cashier's message
// that it was paid and its change given (no banner).
class TDialogosRoteiro;
TDialogosRoteiro& FimDoPagamento(TDialogosRoteiro& D);

// The payment screen F (a TFEfetuaPagamento) shown and activated as the sale screen's F7
// shows it, with Tipo chosen in its payment-type box: the screen, or none when the
// activation already finished the sale (a resumed coupon the printer had been paid on).
class QDialog;
class TFEfetuaPagamento;
TFEfetuaPagamento* PagamentoAberto(QDialog& F, const QString& Tipo);

// The day's driver: the keys and scripted dialogs of each step over the global sale
// screen FCaixa, the virtual printer and the fake payment manager.
class TDia {
public:
    TDia(TVirtualDoDia& Virtual, QSqlDatabase Db) : FVirtual(Virtual), FDb(Db) {}
    ~TDia();

    // The shop's own data on freshly built databases: the configuration of this till
    // (virtual printer, logins on, the scale label), the products, the card paid by TEF.
    static void PreparaLoja(QSqlDatabase Db);
    // The program folder's connection files, as the program's first run writes them:
    // Conexao.ini naming the engine, the parameter files of the two databases.
    static void EscreveConfiguracao(BancoDados::TipoBanco Tipo, const QStringList& Local, const QStringList& Balcao);
    // The printer's tables (rates, payment means, reports, non-fiscal receipts) on a new
    // state file, its counters so that the first document is COO 1234.
    static void PreparaImpressora(TZIVoECF& Ecf);
    // The plain-printer emulator in the virtual printer's place: the till's printer row and
    // port (FILE:cupom.txt, the paper in the program folder Pasta) and the emulator's state
    // file there with the same tables and counters, its legal notice already answered.
    static void PreparaEmulador(QSqlDatabase Db, const QString& Pasta);

    // The sale screen created and started as the program starts it, its start-up
    // answered as the operator of that moment would: the movement opened at the day's
    // first start, the operator's password over an open movement, no new movement
    // once the day's is closed.
    void Liga();
    // Plays the steps from Primeiro up to Ate (the end when -1); a step already done
    // is skipped when Retomada.
    void Joga(int Primeiro, bool Retomada, int Ate = -1);

    // Screen actions.
    void Digita(const QString& Texto, bool Enter = true);
    void Tecla(int Key, QWidget* Alvo = nullptr);
    void AbreGerente();          // F2, "Gerente", the manager's login
    void FechaMenus();           // Esc out of the submenu and the main menu
    static int LoginGerente(QDialog& D);

    QString Valor(const QString& Sql) const;
    int Inteiro(const QString& Sql) const { return Valor(Sql).toInt(); }
    TVirtualDoDia& Virtual() { return FVirtual; }
    TGerenciadorTEFFalso& Tef();

private:
    TVirtualDoDia& FVirtual;
    QSqlDatabase FDb;
    std::unique_ptr<TGerenciadorTEFFalso> FTef;
};

// The day printer's journal of payments in program folder Pasta: "COO method amount"
// per payment taken (a refused one struck out by the same line with the amount negated).
QString ArquivoPagamentosImpressora(const QString& Pasta);

// The emulator's payments as its state file registered them, in program folder Pasta: at
// each state write one line "COO Estado SubTotal TotalPago", then "method:amount" for each
// payment of the coupon (change as a negative amount of the first method). The last line
// of a coupon is what the emulator holds for it.
QString ArquivoPagamentosEmulador(const QString& Pasta);

// The printer's count of cancelled coupons in program folder Pasta, journalled by either
// day printer at each of its state writes that changes it: "COO count A|F" (the day's count,
// which a Z takes back to 0).
QString ArquivoCancelamentosImpressora(const QString& Pasta);
// The coupons the printer cancelled by that journal: the sum of the count's rises.
int CuponsCanceladosNaImpressora(const QString& Pasta);
// The same, one entry a coupon cancelled: the COO the printer stood at, and whether the
// coupon was open then (its own COO) or closed (the COO of the cancellation's document).
QList<std::pair<int, bool>> CuponsCanceladosNaImpressoraPorCOO(const QString& Pasta);

// What the printer was paid for each coupon, in program folder Pasta: by the virtual
// printer's journal of payments, or by the emulator's (what its state file held last for
// the coupon), whichever the folder holds; the change not counted.
QMap<int, Currency> PagoNaImpressoraPorCupom(const QString& Pasta);

// The printer's state file in program folder Pasta: the virtual printer's or the
// emulator's, whichever the folder holds.
QString ArquivoEstadoImpressora(const QString& Pasta);

// The shop's payment manager's journal in program folder Pasta: one line per request
// it took, its header and NSU ("CNF 777"), kept across the till's restarts.
QString ArquivoPedidosTEF(const QString& Pasta);

// An EAN-13 scale label "2" + product code (6) + weight in grams (5) + check digit.
QString EtiquetaBalanca(const QString& Codigo, int Gramas);
