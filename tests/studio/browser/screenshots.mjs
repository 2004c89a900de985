// Pictures of the studio for the README: node screenshots.mjs OUT-DIR writes OUT-DIR/studio.png (a Round Fillet
// drag with its label, the tool panel beside it) and OUT-DIR/studio-dialog.png (the Smart Rounding dialog).
import { mkdir, rm } from 'node:fs/promises';
import path from 'node:path';

import {
  ROUND_FILLET, SMART_ROUNDING, chooseMenu, control, copyExample, launchBrowser, openStudio, pagePoint, panelFrame,
  pickTool, startServer, waitForState, workFolder,
} from './driver.mjs';

const outDir = path.resolve(process.argv[2] ?? '.');
await mkdir(outDir, { recursive: true });
const size = { width: 1280, height: 800 };
const browser = await launchBrowser();
const dir = await workFolder('studio-screenshots');
const server = await startServer(await copyExample('square.json', dir));
try {
  let { page, context } = await openStudio(browser, server, size);
  await pickTool(page, ROUND_FILLET);
  await control(page, 'Select all').click();
  const { frame } = await panelFrame(page, 'tool');
  await frame.waitForFunction(() => document.querySelector('[name="fixed_radius"]')?.value !== '');
  const from = await pagePoint(page, server, 100, 100);
  const to = await pagePoint(page, server, 78, 78);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(to.x, to.y, { steps: 6 });
  await waitForState(server, (s) => s.pressing && s.label, 'the label mid-drag');
  await page.locator('#label').filter({ hasText: 'pt' }).waitFor();
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(outDir, 'studio.png') });
  await page.mouse.up();
  await waitForState(server, (s) => !s.pressing, 'the release');
  await control(page, 'Undo').click();
  await context.close();

  ({ page, context } = await openStudio(browser, server, size));
  await control(page, 'Select all').click();
  await chooseMenu(page, SMART_ROUNDING);
  const dialog = (await panelFrame(page, 'dialog')).frame;
  await dialog.waitForFunction(() => document.querySelector('[name="totsu_length"]')?.value !== '');
  await dialog.locator('[name="totsu_length"]').fill('20');
  await dialog.locator('[name="totsu_length"]').press('Tab');
  // With Preview on, the rounded square shows behind the dialog.
  await dialog.getByRole('checkbox', { name: 'Preview' }).check();
  await waitForState(server, (s) => s.document.objects[0].segments.length === 8, 'the preview');
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(outDir, 'studio-dialog.png') });
  await context.close();
  console.log(`wrote ${path.join(outDir, 'studio.png')} and ${path.join(outDir, 'studio-dialog.png')}`);
} finally {
  await browser.close();
  await server.stop();
  await rm(dir, { recursive: true, force: true });
}
