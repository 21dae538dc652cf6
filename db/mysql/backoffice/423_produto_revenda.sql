-- Products the tills may sell (REVENDA 1); only those are pulled.
ALTER TABLE TBPRODUTO ADD REVENDA INTEGER;
