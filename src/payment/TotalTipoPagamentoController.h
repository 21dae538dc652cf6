#pragma once

// The payments of the sales (ECF_TOTAL_TIPO_PGTO), on FDataModule->Conexao().
class TTotalTipoPagamentoController {
public:
    // The number of stored payments; 1 when the count cannot be read, so that a
    // caller that refuses to work while payments exist also refuses then.
    static int QuantidadeRegistroTabela();
};
