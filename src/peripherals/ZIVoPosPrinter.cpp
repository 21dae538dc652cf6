#include "ZIVoPosPrinter.h"

#include <algorithm>

namespace {

struct TPaginaNumero {
    TZIVoPosPaginaCodigo Pagina;
    int Numero;
};
const TPaginaNumero kPaginas[] = {{pcNone, 0},   {pc437, 437},    {pc850, 850},  {pc852, 852},
                                  {pc860, 860},  {pcUTF8, 65001}, {pc1252, 1252}};

}  // namespace

int NumeroPaginaCodigo(TZIVoPosPaginaCodigo Pagina)
{
    for (const TPaginaNumero& p : kPaginas)
        if (p.Pagina == Pagina)
            return p.Numero;
    return 0;
}

bool PaginaCodigoPorNumero(int Numero, TZIVoPosPaginaCodigo& Pagina)
{
    for (const TPaginaNumero& p : kPaginas)
        if (p.Numero == Numero) {
            Pagina = p.Pagina;
            return true;
        }
    return false;
}

void TZIVoConfigQRCode::SetTipo(int Valor) { fTipo = std::clamp(Valor, 1, 2); }
void TZIVoConfigQRCode::SetLarguraModulo(int Valor) { fLarguraModulo = std::clamp(Valor, 1, 16); }
void TZIVoConfigQRCode::SetErrorLevel(int Valor) { fErrorLevel = std::clamp(Valor, 0, 3); }

TZIVoPosPrinter::TZIVoPosPrinter(QObject* AOwner)
    : QObject(AOwner),
      fDevice(std::make_unique<TZIVoDevice>()),
      fConfigBarras(std::make_unique<TZIVoECFConfigBarras>()),
      fConfigQRCode(std::make_unique<TZIVoConfigQRCode>()),
      fConfigLogo(std::make_unique<TZIVoConfigLogo>())
{
    fConfigBarras->MostrarCodigo = false;
}

TZIVoPosPrinter::~TZIVoPosPrinter()
{
    try {
        Desativar();
    } catch (...) {
        // A port that fails to close at the end is of no concern any more.
    }
}

void TZIVoPosPrinter::SetModelo(TZIVoPosPrinterModelo Valor)
{
    if (Valor == fModelo)
        return;
    Desativar();
    fModelo = Valor;
}

void TZIVoPosPrinter::Ativar()
{
    if (fAtivo)
        return;
    fDevice->Ativar();
    fAtivo = true;
}

void TZIVoPosPrinter::Desativar()
{
    if (!fAtivo)
        return;
    fAtivo = false;
    fDevice->Desativar();
}
