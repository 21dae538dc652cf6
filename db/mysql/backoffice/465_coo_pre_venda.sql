-- The coupon that settled a pre-sale: CCF its coupon counter, COO its document number
-- (written together when the till closes the pre-sale with its coupon).
ALTER TABLE PRE_VENDA_CABECALHO ADD COO INTEGER;
