#pragma once

#include "Currency.h"
#include "Decimal.h"

#include <QList>
#include <QString>
#include <functional>

// A fueling's figures as the till reads them to charge it.
struct TAbastecimentoLido {
    int Id = 0;
    int IdBico = 0;             // ABASTECIMENTO.ID_BICO (0 when empty)
    bool BicoCadastrado = false;  // a BICO row of that id
    int IdProduto = 0;          // its tank's product; 0 without tank or product
    double Volume = 0;
    Currency PrecoBomba;        // VALOR_UNITARIO: the pump's price per litre
    Currency PrecoBico;         // PRECO_BICO: the nozzle's current price
    Currency Valor;             // VALOR_TOTAL: what the pump showed
};

// How the fiscal printer makes an item's total from its quantity and unit price (both
// first rounded to its decimals, an exact half to the even neighbour): cut to cents, or
// rounded to cents by Regra.
struct TRegraTotalItem {
    bool Trunca = false;
    TRegraArredondamento Regra = raABNT;
    int DecimaisQtd = 3;
    int DecimaisPreco = 3;
};

// How a pending fueling is charged: the tank's product at the pump's litres and price per
// litre as the printer takes them, its total what the pump showed: the printer's total of
// litres times price (rounded or cut to the cent) plus Acrescimo or less Desconto, the
// item's own surcharge or discount of the cent the printer's rule misses. Motivo, when not
// empty, says why the till cannot sell it: the fueling is then set aside.
struct TCobrancaAbastecimento {
    int Id = 0;
    int IdProduto = 0;
    double Quantidade = 0;
    Currency Preco;
    Currency Valor;
    Currency Desconto;
    Currency Acrescimo;
    QString Motivo;
};

// The fuel station's tables (ABASTECIMENTO, BICO, BOMBA, TANQUE, MOVIMENTO_BICO,
// MOVIMENTO_TANQUE, MOVIMENTO_INTERVENCAO): every change the fuel screens, the
// payment screen and the batch coupons make goes through here. Each method runs its
// own statements on the data module's local connection, with every value bound;
// date and time texts are "dd/mm/yyyy" and "hh:nn:ss". A database error reaches the
// caller as an Exception (except where said otherwise).
//
// A fueling's state: STATUS 0 pending ("Aguardando", or "Selecionado" while picked on
// the pending-fuelings screen, or "Recusado" while set aside: MOTIVO_RECUSA says why),
// 1 "Cupom Emitido" (or "Em Venda" while a till, named by ECF_SERIE, sells it), 2
// "Afericao", 3 "Nota Manual".
// Two nozzle keys are in use: the nozzle id (BICO.ID, ABASTECIMENTO.ID_BICO,
// MOVIMENTO_BICO) and the nozzle number (BICO.NUMERO_BICO, ABASTECIMENTO.N_BICO).
class TAbastecimentoController {
public:
    // ---- fueling rows
    // Records a fueling reported by an automation interface on nozzle id CANAL:
    // ENCERRANTE_INICIAL = ENCERRANTE_FINAL - VOLUME, ID_MOVIMENTO = ID_AUTOMACAO, CRZ
    // the highest of R02, N_BICO, N_TANQUE and N_BOMBA of the nozzle; STATUS and the
    // selection keep their defaults. Then the nozzle (by its number) gets
    // ENCERRANTE_FINAL and, as ENCERRANTE_INICIAL, that of its first MOVIMENTO_BICO
    // row dated today (the computer's date), or ENCERRANTE_FINAL - VOLUME without one.
    // Result 1.
    static int GravaAbastecimento(const QString& CANAL, const QString& DATA, const QString& HORA, double VOLUME,
                                  Currency VALOR_UNITARIO, Currency VALOR_TOTAL, double ENCERRANTE_FINAL,
                                  int ID_AUTOMACAO, const QString& abstring);
    // Records the fueling of a totaliser loss: both totalisers 0 (ENCERRANTE_FINAL is
    // not stored), no nozzle numbers, no tamper mark, no nozzle touched. Result 1;
    // IdNovo, when given, receives the new row's ID.
    static int GravaAbastecimentoPerda(const QString& CANAL, const QString& DATA, const QString& HORA, double VOLUME,
                                       Currency VALOR_UNITARIO, Currency VALOR_TOTAL, double ENCERRANTE_FINAL,
                                       int ID_AUTOMACAO, const QString& abstring, int* IdNovo = nullptr);
    // The loss's fueling Id (its coupon's row) between the meters Inicial and Final it
    // was charged for, with its nozzle's number and its tank's and pump's. The loss check
    // never reads such a row as a reading of the meter.
    static void EncerrantesDaPerda(int Id, double Inicial, double Final);
    // The coupon that sold fueling Id: DATA_ECF, HORA_ECF, COO, ECF_SERIE. A date or
    // time text that does not convert raises EConvertError before anything is written.
    static int AtualizaAbastecimento(int Id, const QString& data, const QString& hora, int coo,
                                     const QString& ecf_serie);
    // The manual invoice number of fueling Id.
    static int LancaNota(int Id, const QString& NF);

    // ---- selection
    static int SelecionaAbastecimento(int Id);
    static int DesmarcaAbastecimento(int Id);
    // The number of selected fuelings (the argument is not used).
    static int RetornaSelecionados(int Id);
    // The number of pending fuelings; 0 on a failure.
    static int verificaabpendentes();
    // The number of nozzles whose NUMERO_LOGICO is CANAL; 0 on a failure.
    static int PesquisaBico(const QString& CANAL);

    // ---- outcome
    // STATUS and its text on every selected fueling ("" for a status without text).
    static int AtualizaStatus(int status);
    // The same on fueling id.
    static int AtualizaStatusid(int id, int status);
    // The text of a status: "Cupom Emitido", "Afericao", "Nota Manual", else "".
    static QString TextoStatus(int status);

    // ---- the nozzle's period (by nozzle number; a failure is ignored)
    // Adds Volume to VOLUME_VENDAS.
    static int atualizabaseBico(int Id, double Volume);
    // Sets ENCERRANTE_FINAL and ENCERRANTE_INICIAL.
    static int atualizabaseBicoG(int Id, double EncFinal, double encIncial);
    // A new period on every nozzle: ENCERRANTE_INICIAL = ENCERRANTE_FINAL, VOLUME_VENDAS 0.
    static int LimpaBico();
    // The opening totaliser of nozzle id IdBico's period (from one Redução Z to the
    // next): its ENCERRANTE_INICIAL (the last Z's new period, or the automation's), or
    // the lowest meter the till holds for the nozzle since the last Z's day (its day
    // rows' and its fuelings' opening meters) when that one is lower or the nozzle's is
    // empty or 0. 0 for a nozzle without any.
    static double EncerranteInicialDoPeriodo(int IdBico);
    // No effect.
    static int AtualizaBico(int ID);

    // ---- coupon item data
    // Adds the fueling's ENCERRANTE_FINAL - ENCERRANTE_INICIAL to its nozzle's sales
    // volume. Result 0.
    static int populadadoscupom(int ID);
    // As populadadoscupom, answering "Tanque:<t> Bomba:<b> Bico:<n> EI:<ei> EF:<ef>\r\nAUTO\r".
    static QString populadadoscupomz(int ID);
    // populadadoscupom of every selected fueling. Result 0.
    static int preenchedadosab();
    // Sells every pending fueling the till can sell on a coupon of its own through the
    // sale screen, charged as the pump showed it, books it and marks it "Cupom Emitido".
    // Result 0.
    static int printabpendentes();

    // ---- charging and claiming (AbastecimentoCobranca.cpp)
    // The charge of fueling A for a printer of Regra. The fueling cannot be sold (Motivo)
    // when its nozzle is unknown or has no tank or product, its volume is not above 0 or
    // above 9999, its value or price not above 0, or its value is not its volume times
    // its price (the pump's, else the nozzle's) within the rounding of a cent.
    static TCobrancaAbastecimento Cobranca(const TAbastecimentoLido& A, const TRegraTotalItem& Regra);
    // The item total the printer makes of Quantidade x Preco under Regra.
    static Currency TotalDoItem(double Quantidade, Currency Preco, const TRegraTotalItem& Regra);
    // The rule of the data module's fiscal printer (its rounding, decimals and quantity
    // adjustment).
    static TRegraTotalItem RegraDaImpressora();
    // Every pending fueling (STATUS 0) charged under the printer's rule, in ID order; one
    // the till cannot sell is set aside ("Recusado", its reason in MOTIVO_RECUSA, logged
    // when it is new), one set aside whose reason no longer holds is pending again.
    static QList<TCobrancaAbastecimento> SeparaRecusados();
    // Sets aside pending fueling Id with Motivo (a refusal the rules did not foresee, as
    // the printer's); the next SeparaRecusados looks at it again.
    static void PoeDeLado(int Id, const QString& Motivo);
    // Claims pending fueling Id for this till before its item is sold: one conditional
    // update ("Em Venda", the till's printer serial), then its claim in the back office
    // the station's tills share (see AbastecimentoPosto.cpp). False when it is no longer
    // pending, or another till holds it, or a station of several tills cannot reach the
    // back office; Recusa (when given) then gets the message naming why (empty: the
    // fueling is gone or taken in this database).
    static bool ReservaAbastecimento(int Id, QString* Recusa = nullptr);
    // Gives back this till's claim on fueling Id (its item was not sold): pending again,
    // here and in the back office. A fueling already sold (its coupon booked) keeps both.
    static void DevolveReserva(int Id);
    // This till's copies of the fuelings the station's other tills hold or gave back, as
    // the back office's claims say: a pending one another till holds leaves the lists
    // ("Em Outro Caixa", with the coupon that till sold it on once the back office has
    // it), one given back is pending again. This till's own coupons go to the back office
    // first (PublicaCuponsNoPosto). Nothing without the back office.
    // Answers whether the till knows which of its fuelings are its own to sell: false only
    // for a station of several tills ([ECFS] QUANTIDADE) that could not read the claims
    // of its copies in the back office.
    static bool AcertaReservasDoPosto();
    // Whether this till may book fueling Id as sold: it holds its claim, or the fueling is
    // still pending (an item noted before claims were taken).
    static bool ReservadoParaEsteCaixa(int Id);
    // At a station of several tills ([ECFS] QUANTIDADE), the coupons this till booked
    // for what it holds in the station's back office (its
    // fuelings' claims, its stretches of loss) written there where they are missing:
    // COO, date and time as this till stored them, so that every till's copy, and its
    // C2 file, gives them. AcertaReservasDoPosto copies them onto the other tills'
    // fuelings. Nothing without the back office or on one made before the coupon's
    // columns; failures are logged.
    static void PublicaCuponsNoPosto();
    // The fuelings sold on the coupon of sale IdVenda, given back as pending, their tank
    // stock, tank and nozzle day rows and nozzle volume restored; in the caller's
    // transaction (the cancellation's record). Each fueling once: one no longer sold is
    // left alone. Answers how many.
    static int DevolveAbastecimentosDaVenda(int IdVenda);
    // The fueling sold on the coupon of the cancelled item IdItem given back as
    // DevolveAbastecimentosDaVenda does, when the coupon's live items of its product no
    // longer charge every fueling of that product sold on it (the one of the item's value
    // first); in the caller's transaction. Answers how many (0 for an item of another
    // product, or one run again).
    static int DevolveAbastecimentoDoItem(int IdItem);
    // The fuelings still sold on a coupon whose sale is cancelled, given back as
    // DevolveAbastecimentosDaVenda does (a cancellation recorded before this settling
    // existed, or by a path that did not settle them).
    static void DevolveAbastecimentosCancelados();
    // The fuelings sold on open sale IdVenda follow it to coupon CooNovo (the sale sold
    // again on a new coupon after a restart); in the caller's transaction.
    static void MudaCupomDosAbastecimentos(int IdVenda, int CooNovo);

    // ---- stock and day rows
    // Takes every selected fueling out of its tank's stock and, unless
    // gAbastecimentoNota is "S", sells it as an item of the open sale, charged as the
    // pump showed it (one the till cannot sell is set aside and left out). Progresso
    // (when given) is told each step of the pending-fuelings screen's bar: show it and
    // advance it by the amount. Leaves gAbastecimentoNota "N". Result 1.
    static int DeclementaEstoqueTanque(const std::function<void(int Avanco)>& Progresso = {});
    // ---- fuelings sold on the open sale (the pending-fuelings screen's F3)
    // Sells the pending fueling Id as an item of the open sale, charged as the pump showed
    // it (the sale screen opens the sale when none is open) and, once the item is stored,
    // books it in one transaction: the nozzle's sales volume, the tank's and nozzle's day
    // rows, the tank's stock, the coupon's data and "Cupom Emitido". A fueling the till
    // cannot sell is refused with its reason before anything opens (and set aside); the
    // others are noted in the program folder and claimed (ReservaAbastecimento) before
    // their item goes out, and a claim another till holds refuses it. A stop before the
    // booking is settled by ConcluiAbastecimentoNaVenda. False when the fueling is not
    // sold (it stays pending, its claim given back); DiaExistia gets 1 when the tank
    // already had its day row, 0 otherwise.
    static bool VendeAbastecimento(int Id, int& DiaExistia);
    // VendeAbastecimento of every selected fueling in ID order, up to the first the sale
    // does not take; gIdAbastecimento and gIdAbastecimento2 get the first two. Progresso
    // as DeclementaEstoqueTanque's. Vendidos gets the count sold; answers DiaExistia of
    // the last one.
    static int VendeSelecionados(int& Vendidos, const std::function<void(int Avanco)>& Progresso = {});
    // The fueling a stop left noted by VendeAbastecimento: booked as sold when its item
    // is in a sale not cancelled, its claim given back otherwise; the note goes. Then the
    // fuelings still sold on a cancelled coupon are given back
    // (DevolveAbastecimentosCancelados).
    static void ConcluiAbastecimentoNaVenda();

    // Books every selected fueling on its tank's and nozzle's day rows; gIdAbastecimento
    // and gIdAbastecimento2 get the first two. Result: 1 when the last tank already had
    // a row for the day, 0 when it was created or nothing is selected.
    static int GravaMovimentoTanque();
    // Books fueling id the same way and lowers its tank's ESTOQUE; same result.
    static int GravaMovimentoTanqueid(int id);
    // Books the loss fueling id (the loss form of the nozzle booking) and lowers its
    // tank's ESTOQUE; same result.
    static int GravaMovimentoTanqueidPerda(int id);
    // Sold or invoiced fuel on the nozzle's day row. Result 1.
    static int GravaMovimentoBico(int id_bico, const QString& data, double abvolume, double abencerrante,
                                  double precoun);
    // Lost fuel on the nozzle's day row (no totalisers). Result 1.
    static int GravaMovimentoBicoPerda(int id_bico, const QString& data, double abvolume, double abencerrante,
                                       double precoun);
    // Every selected fueling as calibration on its nozzle's day row; tanks untouched. Result 1.
    static int GravaMovimentoAfericao();
    // The totaliser loss check of nozzle id id_bico: the nozzle's ENCERRANTE_FINAL less
    // the opening totaliser of its latest CRZ (of the first CRZ whose check was put off,
    // see AdiaPerda), the coupons, invoices and calibrations of those days, the fuelings
    // of those days set aside for the manager, and the totaliser jumps of its
    // interventions not yet counted (which are then marked counted). A positive loss goes
    // to TPreVendaController::EmiteCupomPerda; the check put off is then done. Answers
    // the loss handed over, 0 when none.
    // At a station of several tills ([ECFS] QUANTIDADE) the loss is the station's, charged
    // once by one till: from the same opening totaliser to the nozzle's ENCERRANTE_FINAL,
    // the stretches of the meter no fueling holds (whichever till sold it, whatever its
    // state: the pump delivered it) nor any intervention's jump, less those another till
    // charged already (the back office's RESERVA_PERDA). They are held in the back office
    // for this till (noted in the printer's journal first, DiarioImpressora::tnPerdaReservada)
    // before their coupon prints, and given back when it does not print; a stretch another
    // till held first is left to it (measured again). The other tills neither charge it
    // nor book it. A back office (or table) out of reach puts the check off (AdiaPerda).
    static double perda(int id_bico);
    // Puts off the loss check of nozzle id id_bico: the next check measures from the
    // opening of its latest CRZ (or of the earlier one already put off). Kept in the
    // program folder until a check is done. False (nothing to put off) for a nozzle
    // without fuelings of a known CRZ.
    static bool AdiaPerda(int id_bico);
    // The loss check (perda) of every known nozzle with fuelings. A nozzle with a fueling
    // of the period still pending (neither sold nor set aside: it may yet be sold, here
    // or on another till) has its check put off (AdiaPerda); with PostoConhecido false (a
    // station's till that cannot tell which fuelings the other tills sold, see
    // AcertaReservasDoPosto) every check is put off and the manager told so (when there
    // was one to put off). A failure on one nozzle is logged and the others go on, but for
    // a loss coupon the printer check refuses (PreVendaLote::EImpressoraNaoConferida): that
    // nozzle's check and the ones not made are put off and the refusal raised.
    static void ApuraPerdas(bool PostoConhecido);
};
