#pragma once

#include "PreVendaVO.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <optional>

// The pre-sales of the back office (PRE_VENDA_CABECALHO, PRE_VENDA_DETALHE): loading
// them into the sale and closing them with the coupon. Every statement runs on the
// data module's back-office connection.
class TPreVendaController {
public:
    // The items of the pre-sales listed in Id (numbers joined by "|", empty pieces
    // dropped) whose state is none of "E", "M" and "C"; the others in the list
    // contribute nothing. nullopt when none of them is loadable, when they have no
    // items, or on any failure. Sets, from the loadable pre-sales: gDescontoPreVenda
    // and gAcrescimoPreVenda (sums of DESCONTO and ACRESCIMO, set also when there are
    // no items), gDescontoCarregado and gAcrescimoCarregado (the same sums), and from
    // the first of them gClienteCarregado (created when null: ID_PESSOA,
    // NOME_DESTINATARIO, CPF_CNPJ_DESTINATARIO, empty as "0"), gObservacaoPreVenda
    // (OBS, or "Atendimento da Mesa Nº " + MESA + " / " + OBS for a table) and
    // gFormaPagamentoPreVenda (FPGTO, 0 when absent).
    static std::optional<QList<TPreVendaDetalheVO>> CarregaPreVenda(const QString& Id);

    // Marks the pre-sale emitted: SITUACAO "E" and CCF (the coupon's CCF). False when
    // there is no such row or it cannot be written.
    static bool FechaPreVenda(int Id, int CCF);

    // The coupon of the fuel lost by nozzle id id_bico (volume litres), asked by the
    // totaliser loss check. Not issued yet: nothing happens.
    static void EmiteCupomPerda(int id_bico, double volume);

    // ---- coupons issued without the operator. For now their least forms: each call
    // is recorded in Pedidos ("<member>|<argument>") and nothing is issued; the batch
    // coupon issue completes them.
    // The automatic coupon of the file vc01.txt of Pasta.
    static void EmiteCupomAUTO(const QString& Pasta);
    // The pending back-office pre-sales dated before the fiscal day DataMovimento
    // ("dd/mm/yyyy") issued and cancelled.
    static void CancelaPreVendasPendentes(const QString& DataMovimento);
    // The local tabs opened before the fiscal day DataMovimento issued as coupons.
    static void EmiteMesasPendentes(const QString& DataMovimento);
    // One coupon per pending fueling.
    static void EmiteABAPendentes();
    static QStringList Pedidos;
};
