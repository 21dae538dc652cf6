#pragma once

#include "Currency.h"

#include <QString>
#include <functional>

// The fuel station's tables (ABASTECIMENTO, BICO, BOMBA, TANQUE, MOVIMENTO_BICO,
// MOVIMENTO_TANQUE, MOVIMENTO_INTERVENCAO): every change the fuel screens, the
// payment screen and the batch coupons make goes through here. Each method runs its
// own statements on the data module's local connection, with every value bound;
// date and time texts are "dd/mm/yyyy" and "hh:nn:ss". A database error reaches the
// caller as an Exception (except where said otherwise).
//
// A fueling's state: STATUS 0 pending ("Aguardando", or "Selecionado" while picked on
// the pending-fuelings screen), 1 "Cupom Emitido", 2 "Afericao", 3 "Nota Manual".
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
    // Sells every pending fueling on a coupon of its own through the sale screen,
    // books it and marks it "Cupom Emitido". Result 0.
    static int printabpendentes();

    // ---- stock and day rows
    // Takes every selected fueling out of its tank's stock and, unless
    // gAbastecimentoNota is "S", sells it as an item of the open sale (tank product,
    // volume, the nozzle's price). Progresso (when given) is told each step of the
    // pending-fuelings screen's bar: show it and advance it by the amount. Leaves
    // gAbastecimentoNota "N". Result 1.
    static int DeclementaEstoqueTanque(const std::function<void(int Avanco)>& Progresso = {});
    // ---- fuelings sold on the open sale (the pending-fuelings screen's F3)
    // Sells the pending fueling Id as an item of the open sale (the tank's product, its
    // volume, the nozzle's price; the sale screen opens the sale when none is open) and,
    // once the item is stored, books it in one transaction: the nozzle's sales volume,
    // the tank's and nozzle's day rows, the tank's stock, the coupon's data and "Cupom
    // Emitido". The fueling is noted in the program folder before its item goes out: a
    // stop before its booking is settled by ConcluiAbastecimentoNaVenda. False when the
    // fueling is not pending or the sale did not take the item (it stays pending);
    // DiaExistia gets 1 when the tank already had its day row, 0 otherwise.
    static bool VendeAbastecimento(int Id, int& DiaExistia);
    // VendeAbastecimento of every selected fueling in ID order, up to the first the sale
    // does not take; gIdAbastecimento and gIdAbastecimento2 get the first two. Progresso
    // as DeclementaEstoqueTanque's. Vendidos gets the count sold; answers DiaExistia of
    // the last one.
    static int VendeSelecionados(int& Vendidos, const std::function<void(int Avanco)>& Progresso = {});
    // The fueling a stop left noted by VendeAbastecimento: booked as sold when its item
    // is in a sale not cancelled, left pending otherwise; the note goes.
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
    // the opening totaliser of its latest CRZ, the coupons, invoices and calibrations of
    // those days and the totaliser jumps of its interventions not yet counted (which
    // are then marked counted). A positive loss goes to TPreVendaController::
    // EmiteCupomPerda. Answers the loss handed over, 0 when none.
    static double perda(int id_bico);
};
