-- A cheque taken as a sale's payment names its sale (empty for one entered outside a
-- payment), so that it goes with its payment line, its sale's payment screen left or
-- its coupon cancelled, as the sale's receivables do. A cancelled coupon keeps the
-- serial of the printer that printed it: its take-out in the back office is keyed by
-- the till, that serial and its COO, as the copies of the coupon are.
ALTER TABLE ECF_CHEQUE_CLIENTE ADD ID_ECF_VENDA_CABECALHO INTEGER;
ALTER TABLE CANCELADOS ADD SERIE_ECF VARCHAR(20);
