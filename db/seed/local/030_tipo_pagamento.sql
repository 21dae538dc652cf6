-- Payment types of a first run: cash, cheques and card, under the codes of the
-- fiscal printer emulator's payment methods 01 to 03. The card is taken without a
-- payment manager (TEF "N") until one is configured.
INSERT INTO ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, GERA_PARCELAS)
VALUES (1, '01', 'DINHEIRO', 'N', 'N', 'S', '0', 'N');
INSERT INTO ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, GERA_PARCELAS)
VALUES (2, '02', 'CHEQUE', 'N', 'N', 'N', '0', 'C');
INSERT INTO ECF_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, IMPRIME_VINCULADO, PERMITE_TROCO, TEF_TIPO_GP, GERA_PARCELAS)
VALUES (3, '03', 'CARTAO', 'N', 'S', 'N', '0', 'N');
