-- The back office's own row that a till's copy wrote, where the copy is one row (a
-- receivable in TBCONTASRECEBER, a withdrawal or top-up in TBCAIXA): its ID. The
-- coupon's cancellation takes out of TBCONTASRECEBER the rows of that coupon's marks,
-- and the till's delete of a withdrawal or top-up the row of its mark, never another
-- till's or another printer's row of the same number.
ALTER TABLE INTEGRACAO_DOCUMENTO_PDV ADD ID_RETAGUARDA INTEGER;
