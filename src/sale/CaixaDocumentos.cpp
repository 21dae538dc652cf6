// The documents of the open sale held against the back office before the sale charges
// them (ConfereReserva): a document a manager freed and another till holds or sold is not
// charged here.
#include "UCaixa.h"

#include "CargaDaVenda.h"
#include "ConfereReserva.h"
#include "Dialogs.h"
#include "Globais.h"
#include "UECF.h"
#include "VendaController.h"
#include "VendaVO.h"

#include <QLoggingCategory>

// Compares the pre-sales and DAVs loaded into the current sale with the back office and cancels
// the sale when some are lost. The look-up is shared by two paths: a sale in progress, whose
// coupon is cancelled on the printer too, and a stored sale met at start-up with no coupon open.
// Both work on the global gVendaCabecalho, which must hold the sale before the look-up runs.
Q_LOGGING_CATEGORY(lcDocumentosDaVenda, "pdv.reserva.venda")

QList<ConfereReserva::TPerdido> TFCaixa::DocumentosPerdidos()
{
    if (gVendaCabecalho.Id <= 0)
        return {};
    try {
        const TVendaController::TDocumentosCarregados d = TVendaController::DocumentosCarregados(gVendaCabecalho.Id);
        return ConfereReserva::Confere(d.PreVendas, d.DAVs, gVendaCabecalho.COO, gVendaCabecalho.CCF);
    } catch (const std::exception& E) {
        // A failed check gives the same empty list as nothing lost, so the sale goes on and this
        // log line is the trace left.
        qCWarning(lcDocumentosDaVenda) << "documentos da venda" << gVendaCabecalho.Id
                                       << "não conferidos com a retaguarda:" << E.what();
        return {};
    }
}

// False means the sale is already cancelled and its globals blanked, so the caller must stop
// there.
bool TFCaixa::ConfereDocumentosDaVenda()
{
    if (!VendaEmCurso())
        return true;
    const QList<ConfereReserva::TPerdido> perdidos = DocumentosPerdidos();
    if (perdidos.isEmpty())
        return true;
    if (CupomFechadoNaRetomada == gVendaCabecalho.Id) {
        // Closed and paid on the printer before the stop: charged already, nothing to undo.
        Dialogs::Aviso(ConfereReserva::Mensagem(
            perdidos, QStringLiteral("O cupom nº %1 deste caixa, fechado na impressora antes da parada, também o cobrou: "
                                     "confira com o gerente.")
                          .arg(gVendaCabecalho.COO)));
        return true;
    }
    CancelaVendaSemDocumentos(perdidos);
    return false;
}

void TFCaixa::CancelaVendaSemDocumentos(const QList<ConfereReserva::TPerdido>& Perdidos)
{
    Dialogs::Aviso(ConfereReserva::Mensagem(
        Perdidos, QStringLiteral("A venda deste caixa (cupom nº %1) será cancelada: nada dela é cobrado aqui.")
                      .arg(gVendaCabecalho.COO)));
    qCWarning(lcDocumentosDaVenda) << "venda" << gVendaCabecalho.Id << "cupom" << gVendaCabecalho.COO
                                   << "cancelada: documentos de outro caixa";
    // The printer goes first: if it throws, the stored sale and its documents stay as they were.
    UECF::EcfCancelaCupom();
    TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
    // What else it carried is free again for any till.
    TVendaController::LiberaDocumentos(gVendaCabecalho);
    // Set before EsqueceVenda, whose TelaPadrao would still show a sale in progress while the
    // state is 1.
    gEstadoTerminal = 0;
    EsqueceVenda();
}

bool TFCaixa::CancelaRetomadaSemDocumentos()
{
    // VerificaVendaAberta has filled only the item list by now, and the look-up needs the header's
    // Id, COO and CCF.
    gVendaCabecalho = TVendaController::RetornaCabecalhoDaUltimaVenda().value_or(TVendaCabecalhoVO());
    const QList<ConfereReserva::TPerdido> perdidos = DocumentosPerdidos();
    if (perdidos.isEmpty())
        return false;
    Dialogs::Aviso(ConfereReserva::Mensagem(
        perdidos, QStringLiteral("A venda deste caixa (cupom nº %1, que a impressora não tem mais aberto) foi cancelada: "
                                 "nada dela é cobrado aqui.")
                      .arg(gVendaCabecalho.COO)));
    qCWarning(lcDocumentosDaVenda) << "venda" << gVendaCabecalho.Id << "cupom" << gVendaCabecalho.COO
                                   << "cancelada na partida: documentos de outro caixa";
    TVendaController::CancelaVenda(gVendaCabecalho, gListaVendaDetalhe);
    TVendaController::LiberaDocumentos(gVendaCabecalho);
    gVendaCabecalho = TVendaCabecalhoVO();
    gListaVendaDetalhe.clear();
    return true;
}
