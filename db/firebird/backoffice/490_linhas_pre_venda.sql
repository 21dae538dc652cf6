-- The pre-sale that charges an order line of a restaurant table: ID_PRE_VENDA is the
-- PRE_VENDA_CABECALHO.ID whose bill took the line, written with the bill; a sale of that
-- pre-sale closes exactly the lines it took, never one ordered or moved in since.
ALTER TABLE TBCOMANDA_DETALHE ADD ID_PRE_VENDA INTEGER;
