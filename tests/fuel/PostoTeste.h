#pragma once

#include "CaixaTeste.h"

// The sale screen over a fuel station: product 50 "GASOLINA COMUM" (litres, 5,899, Estoque
// in stock) kept in tank 1 ("01", ESTOQUE 10000), pump 1 (number 3) and nozzle id 7
// (number 12, price 5,899) drawing from tank 1 through pump 1, with the totaliser columns
// given by ColunasBico and ValoresBico (", ENCERRANTE_FINAL" and ", 1070.5", say).
class TestePosto : public TesteCaixa {
protected:
    void PreparaPosto(double Estoque, const QString& ColunasBico = {}, const QString& ValoresBico = {})
    {
        gAbastecimentoNota = "N";
        Produto(50, "50", "GASOLINA COMUM", "5.899", Estoque, 1);
        Executa("insert into TANQUE (ID, NUMERO_TANQUE, ID_PRODUTO, ESTOQUE) values (1, '01', 50, 10000)");
        Executa("insert into BOMBA (ID, NUMERO_BOMBA) values (1, 3)");
        Executa("insert into BICO (ID, ID_TANQUE, ID_BOMBA, NUMERO_BICO, PRECO_BICO" + ColunasBico +
                ") values (7, 1, 1, 12, 5.899" + ValoresBico + ")");
    }
};
