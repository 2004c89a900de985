// The studio in a real browser: `curvicraft serve` on a free port, Debian's Chromium clicking, dragging and typing
// on its page, and the results compared with the same actions run through `curvicraft play`. Pictures of the page
// go to CURVICRAFT_WORK_DIR (the build folder), never into the sources.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { mkdir, readFile, rm } from 'node:fs/promises';
import path from 'node:path';

import {
  ROUND_FILLET, SMART_ROUNDING, TOKEN_HEADER, api, chooseMenu, control, copyExample, findPath, getState,
  launchBrowser, openStudio, pagePoint, panelFrame, pickTool, playScript, quoteArg, savedDocument, sourceDir,
  startServer, waitForState, workFolder,
} from './driver.mjs';

const TOLERANCE = 1e-6;
const LABEL = '#label';
const DIALOG_EVENT = 'com.adobe.csxs.events.CurvicraftDialog_UpdateClicked';
const TOOL_PARAMS_EVENT = 'com.adobe.csxs.events.CurvicraftTool_UpdateParams';
const TOOL_SETTINGS_EVENT = 'com.adobe.csxs.events.CurvicraftTool_UpdatePanelSettings';

// The commands of the page that a session script can replay to reach the same document.
const REPLAYED = new Set(['select', 'anchors', 'tool', 'press', 'drag', 'release', 'click', 'move', 'zoom', 'view', 'units']);

let browser;
let pictures;

before(async () => {
  browser = await launchBrowser();
  pictures = path.join(process.env.CURVICRAFT_WORK_DIR || path.join(sourceDir, 'build'), 'studio-pictures');
  await mkdir(pictures, { recursive: true });
});

after(async () => {
  await browser?.close();
});

// Runs `body` against a fresh server on a copy of examples/square.json and, unless `page` is false, the studio
// open in a new browser page. A failure adds a picture of the page, the page's own errors and the server's output.
async function withStudio(name, body, { page: withPage = true } = {}) {
  const dir = await workFolder(`studio-${name}`);
  const file = await copyExample('square.json', dir);
  const server = await startServer(file);
  let studio;
  let passed = false;
  try {
    if (withPage)
      studio = await openStudio(browser, server);
    await body({ dir, file, server, ...studio });
    if (studio)
      assert.deepEqual(studio.problems.filter((p) => p.startsWith('page error')), [], 'the page raised errors');
    passed = true;
  } catch (err) {
    if (studio) {
      await studio.page.screenshot({ path: path.join(pictures, `failed-${name}.png`), fullPage: true }).catch(() => {});
      err.message += `\npage: ${studio.problems.join('\n      ') || '(no errors)'}` +
        `\ncommands sent: ${JSON.stringify(studio.sent)}`;
    }
    err.message += `\nserver output: ${server.stderr || '(none)'}`;
    throw err;
  } finally {
    await studio?.context.close();
    await server.stop();
    if (passed)
      await rm(dir, { recursive: true, force: true });
  }
}

// Two paths of document files are the same shape: every anchor and handle within TOLERANCE, the same corners.
function assertSamePath(actual, expected, what) {
  assert.equal(actual.closed, expected.closed, `${what}: closed`);
  assert.equal(actual.segments.length, expected.segments.length,
    `${what}: ${actual.segments.length} anchors, expected ${expected.segments.length}`);
  actual.segments.forEach((segment, i) => {
    for (const key of ['anchor', 'in', 'out']) {
      for (const axis of [0, 1]) {
        const difference = Math.abs(segment[key][axis] - expected.segments[i][key][axis]);
        assert.ok(difference <= TOLERANCE,
          `${what}: segment ${i} ${key} ${JSON.stringify(segment[key])}, expected ${JSON.stringify(expected.segments[i][key])}`);
      }
    }
    assert.equal(Boolean(segment.corner), Boolean(expected.segments[i].corner), `${what}: segment ${i} corner flag`);
  });
}

function scriptLine({ command, args = [] }) {
  return [command, ...args.map(quoteArg)].join(' ');
}

async function originalSquare() {
  return findPath(JSON.parse(await readFile(path.join(sourceDir, 'examples', 'square.json'), 'utf8')), 'square');
}

// Presses on the document point `from`, drags to `to` in a few steps and, before releasing, lets `midDrag` look.
async function dragOnCanvas(page, server, from, to, midDrag) {
  const start = await pagePoint(page, server, ...from);
  const end = await pagePoint(page, server, ...to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps: 5 });
  if (midDrag)
    await midDrag();
  await page.mouse.up();
  await waitForState(server, (s) => !s.pressing, 'the release');
}

describe('studio in the browser', () => {
  test('a Round Fillet drag on the canvas gives the same fillet as the session script', async () => {
    await withStudio('drag', async ({ dir, server, page, sent }) => {
      await pickTool(page, ROUND_FILLET);
      await control(page, 'Select all').click();
      await waitForState(server, (s) => s.selectedTool === ROUND_FILLET && s.document.objects.every((o) => o.selected),
        'the tool and the selection');

      await dragOnCanvas(page, server, [100, 100], [80, 80], async () => {
        const state = await waitForState(server, (s) => s.pressing && s.label === '20 pt', 'the label mid-drag');
        assert.ok(state.drawing.some((op) => op.kind === 'text' && op.text === '20 pt'), 'the annotator drew the label');
        await page.locator(LABEL).filter({ hasText: '20 pt' }).waitFor({ timeout: 5000 });
        await page.screenshot({ path: path.join(pictures, 'studio-drag.png'), fullPage: true });
      });

      // The page's press landed on the corner (a pixel is 1 / zoom points) and its release where the mouse let go.
      const { view } = await getState(server);
      const press = sent.find((c) => c.command === 'press');
      const release = sent.findLast((c) => c.command === 'release');
      assert.ok(press && release, `a press and a release were sent: ${JSON.stringify(sent)}`);
      for (const [command, x, y] of [[press, 100, 100], [release, 80, 80]]) {
        assert.ok(Math.abs(Number(command.args[0]) - x) <= 1 / view.zoom && Math.abs(Number(command.args[1]) - y) <= 1 / view.zoom,
          `${command.command} at ${command.args.slice(0, 2)}, expected near ${x} ${y}`);
      }

      const reference = await playScript(dir, ['open square.json',
        ...sent.filter((c) => REPLAYED.has(c.command)).map(scriptLine)]);
      assert.match(reference.stdout, /^label 20 pt$/m);
      const studioSquare = findPath(await savedDocument(server), 'square');
      assertSamePath(studioSquare, findPath(reference.document, 'square'), 'the studio against the script');
      assert.equal(studioSquare.segments.length, 6, 'the corner became a fillet');
    });
  });

  // The page polls the state once a second; an answer that left before the click must not undo the choice.
  test('a tool chosen while a poll of the state is on its way stays chosen', async () => {
    await withStudio('poll-race', async ({ server, page, sent }) => {
      let letGo;
      const held = new Promise((resolve) => { letGo = resolve; });
      await page.route((url) => url.pathname === '/api/state', async (route) => {
        await held;
        await route.continue();
      }, { times: 1 });
      await page.waitForRequest((request) => new URL(request.url()).pathname === '/api/state');
      await page.locator(`[data-tool="${ROUND_FILLET}"]`).click();
      letGo();
      await waitForState(server, (s) => s.selectedTool === ROUND_FILLET, 'the tool');
      await page.waitForTimeout(300);
      assert.equal(await page.locator(`[data-tool="${ROUND_FILLET}"]`).getAttribute('aria-pressed'), 'true',
        'the palette shows the tool chosen');
      await control(page, 'Select all').click();
      await dragOnCanvas(page, server, [100, 100], [90, 90]);
      assert.ok(sent.some((c) => c.command === 'press'), `a press on the canvas goes to the tool: ${JSON.stringify(sent)}`);
    });
  });

  test('Smart Rounding through its dialog panel, then Undo', async () => {
    await withStudio('dialog', async ({ dir, server, page }) => {
      await control(page, 'Select all').click();
      await waitForState(server, (s) => s.document.objects.every((o) => o.selected), 'the selection');
      await chooseMenu(page, SMART_ROUNDING);
      const { frame } = await panelFrame(page, 'dialog');
      const convex = frame.locator('[name="totsu_length"]');
      // The panel shows what the plug-in sent it: the first-use lengths.
      await frame.waitForFunction(() => document.querySelector('[name="totsu_length"]')?.value === '5', null, { timeout: 10000 });
      assert.equal(await frame.locator('[name="ou_length"]').inputValue(), '2.5');
      await convex.fill('10');
      await convex.press('Tab');
      await page.screenshot({ path: path.join(pictures, 'studio-dialog.png'), fullPage: true });
      await frame.getByRole('button', { name: 'OK', exact: true }).click();
      await waitForState(server, (s) => !s.extensions.Curvicraft_Dialog_UI && s.canUndo, 'the dialog to close after OK');

      const reference = await playScript(dir, [
        'open square.json',
        'select square',
        `menu ${quoteArg(SMART_ROUNDING)}`,
        `panel ${DIALOG_EVENT} "<payload><dailog_index>0</dailog_index><phase>1</phase><totsu_length>10</totsu_length></payload>"`,
      ]);
      const rounded = findPath(await savedDocument(server), 'square');
      assertSamePath(rounded, findPath(reference.document, 'square'), 'the dialog against the script');
      assert.equal(rounded.segments.length, 8, 'every corner was rounded');

      await control(page, 'Undo').click();
      await waitForState(server, (s) => !s.canUndo && s.canRedo, 'the undo');
      assertSamePath(findPath(await savedDocument(server), 'square'), await originalSquare(), 'after Undo');
    });
  });

  test('the tool options panel shows with the tool and its edits reach the plug-in', async () => {
    await withStudio('tool-panel', async ({ server, page, sent }) => {
      const start = await getState(server);
      assert.equal(start.extensions.Curvicraft_Tool_UI, false, 'no tool panel before a tool is chosen');
      await pickTool(page, ROUND_FILLET);
      const { element, frame } = await panelFrame(page, 'tool');
      const radius = frame.locator('[name="fixed_radius"]');
      await frame.waitForFunction(() => document.querySelector('[name="fixed_radius"]')?.value === '50', null, { timeout: 10000 });
      await radius.fill('30');
      await radius.press('Enter');
      await element.screenshot({ path: path.join(pictures, 'studio-tool-panel.png') });
      await waitForState(server, () => sent.some((c) => c.command === 'panel' && c.args[0] === TOOL_PARAMS_EVENT &&
        /<fixed_radius>30<\/fixed_radius>/.test(c.args[1] ?? '')), 'the panel\'s edit sent to the plug-in');

      // The plug-in keeps the new radius: the settings it sends back after the next drag carry it.
      const seq = (await getState(server)).seq;
      await control(page, 'Select all').click();
      await dragOnCanvas(page, server, [100, 100], [90, 90]);
      const since = await api(server, `/api/state?since=${seq}`);
      const settings = since.json.events.filter((e) => e.type === TOOL_SETTINGS_EVENT && e.command === 'SendData');
      assert.ok(settings.length > 0, `the plug-in sent its settings: ${JSON.stringify(since.json.events)}`);
      assert.match(settings.at(-1).payload, /<fixed_radius>30<\/fixed_radius>/);
      assert.equal(await radius.inputValue(), '30');
    });
  });
});

describe('studio over HTTP', () => {
  // A request with any Host header (fetch sets its own).
  function rawRequest(server, { method = 'GET', route, host, headers = {} }) {
    return new Promise((resolve, reject) => {
      const request = http.request({ host: '127.0.0.1', port: server.port, method, path: route,
        headers: { Host: host, ...headers } }, (response) => {
        let body = '';
        response.setEncoding('utf8');
        response.on('data', (text) => { body += text; });
        response.on('end', () => resolve({ status: response.statusCode, text: body }));
      });
      request.on('error', reject);
      request.end();
    });
  }

  test('refuses what it must and keeps answering', async () => {
    await withStudio('http', async ({ server }) => {
      const oversized = JSON.stringify({ command: 'print', args: ['x'.repeat(1024 * 1024)] });
      const cases = [
        { what: 'no token', route: '/api/state', token: null, status: 403 },
        { what: 'a wrong token', route: '/api/state', token: 'x' + server.token, status: 403 },
        { what: 'the page without its token', route: '/', token: null, status: 403 },
        { what: 'the page with a wrong token', route: '/?token=wrong', token: null, status: 403 },
        { what: 'a command without a token', route: '/api/command', method: 'POST', token: null,
          body: { command: 'select', args: ['none'] }, status: 403 },
        { what: 'a body over 1 MiB', route: '/api/command', method: 'POST', body: oversized, status: 413 },
        { what: 'malformed JSON', route: '/api/command', method: 'POST', body: '{"command": "print"', status: 400 },
        { what: 'no command field', route: '/api/command', method: 'POST', body: { args: [] }, status: 400 },
        { what: 'open, a file command', route: '/api/command', method: 'POST',
          body: { command: 'open', args: ['/etc/passwd'] }, status: 403 },
        { what: 'save, a file command', route: '/api/command', method: 'POST',
          body: { command: 'save', args: ['out.json'] }, status: 403 },
        { what: 'render, a file command', route: '/api/command', method: 'POST',
          body: { command: 'render', args: ['out.png'] }, status: 403 },
        { what: 'panel-ready', route: '/api/command', method: 'POST', body: { command: 'panel-ready', args: ['manual'] },
          status: 403 },
        { what: 'a command that fails', route: '/api/command', method: 'POST',
          body: { command: 'tool', args: ['No such tool'] }, status: 422 },
      ];
      // Every case is tried, in this order, on the client's kept-alive connections; the failures are told together.
      const wrong = [];
      for (const c of cases) {
        const answer = await api(server, c.route, { method: c.method, body: c.body, token: c.token });
        // A refusal gives no data; a command that fails answers as the protocol says, with the state.
        const shape = c.status === 422 ? answer.json?.ok === false && typeof answer.json?.state === 'object'
          : !/"segments"/.test(answer.text);
        if (answer.status !== c.status || typeof answer.json?.error !== 'string' || !shape)
          wrong.push(`${c.what}: expected ${c.status} with {"error": ...}, got ${answer.status} ${answer.text.slice(0, 200)}`);
      }
      assert.deepEqual(wrong, []);

      // A page of another site reaching the port through a name that resolves to this machine.
      for (const host of [`evil.example:${server.port}`, `127.0.0.1.evil.example:${server.port}`]) {
        const answer = await rawRequest(server, { route: `/api/state?token=${server.token}`, host,
          headers: { [TOKEN_HEADER]: server.token } });
        assert.ok(answer.status >= 400 && answer.status < 500, `Host ${host}: ${answer.status}`);
        assert.doesNotMatch(answer.text, /"segments"/, `Host ${host}: no document in the answer`);
      }
      const local = await rawRequest(server, { route: '/api/state', host: `localhost:${server.port}`,
        headers: { [TOKEN_HEADER]: server.token } });
      assert.equal(local.status, 200, 'Host localhost is this machine');

      // Still serving, with the token in the query too, and nothing above changed the document.
      const answer = await api(server, `/api/state?token=${server.token}`, { token: null });
      assert.equal(answer.status, 200);
      assert.equal(answer.json.canUndo, false);
      assertSamePath(findPath(await savedDocument(server), 'square'), await originalSquare(), 'after the refusals');

      // SIGTERM (as Ctrl+C) ends it cleanly.
      assert.equal(await server.stop(), 0, 'the exit status after SIGTERM');
    }, { page: false });
  });
});
