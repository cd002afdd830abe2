<?xml version="1.0" encoding="UTF-8"?>
<!-- The approval map as a page of its own, what the tour writes into the installation's web folder: the
     map's HTML, kept in the document as text, under the frame "topframe" whose form "frmMainform" holds the
     comment field a click on a box fills (the map's script writes to parent.frames['topframe']). The map's
     pictures are the web folder's images/ (kx init lays them down), so the page belongs in that folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/map">
    <html>
      <head><title>Approval map of <xsl:value-of select="@name"/></title></head>
      <body style="font-family: sans-serif">
        <h1>Approval map of <xsl:value-of select="@name"/></h1>
        <iframe name="topframe" width="520" height="130" style="border: 1px solid #808080"
                srcdoc="&lt;form name='frmMainform'&gt;&lt;textarea name='comment' rows='6' cols='60'&gt;&lt;/textarea&gt;&lt;/form&gt;"></iframe>
        <p>Click a box to read its step in the field above.</p>
        <xsl:value-of select="html" disable-output-escaping="yes"/>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
