/*
 * Appends each call to the static list Pedidos as "name|argument", in call order, and does nothing
 * else; EmiteABAPendentes takes no argument, so its entry ends at the bar.
 */
#include "PreVendaController.h"

QStringList TPreVendaController::Pedidos;

void TPreVendaController::EmiteCupomAUTO(const QString& Pasta)
{
    Pedidos << QStringLiteral("EmiteCupomAUTO|") + Pasta;
}

void TPreVendaController::CancelaPreVendasPendentes(const QString& DataMovimento)
{
    Pedidos << QStringLiteral("CancelaPreVendasPendentes|") + DataMovimento;
}

void TPreVendaController::EmiteMesasPendentes(const QString& DataMovimento)
{
    Pedidos << QStringLiteral("EmiteMesasPendentes|") + DataMovimento;
}

void TPreVendaController::EmiteABAPendentes() { Pedidos << QStringLiteral("EmiteABAPendentes|"); }
